#include "app/files/dxf.h"

#include "app/files/dxf_parse.h"
#include "app/files/import_batch.h"
#include "app/services/calltrace.h"
#include "app/services/helpers.h"
#include "geometry/command.h"
#include "geometry/kernel.h"
#include "geometry/snap.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/textcodec.h"

#include <filesystem>
#include <system_error>
#include <sys/stat.h>

namespace {

const char* const OpenErrorTitle = "Fel vid öppning";

void Say(Kernel& k, const std::string& text, const std::string& title, MsgIcon icon)
{
    if (MsgBox* box = KernelBox(k)) box->Show(text, title, MsgButtons::OK, icon);
}

std::string FaultText(const DxfParseResult& r)
{
    const std::string line = std::to_string(r.errorLine);
    const std::string shown = "\"" + platform::DecodeText(r.errorText) + "\"";
    switch (r.status) {
    case DxfStatus::NoEntities:
        return "Filen har ingen ENTITIES-sektion och är ingen DXF-fil som kan läsas.";
    case DxfStatus::Binary:
        return "Filen är ingen DXF-fil i textformat (binära DXF-filer kan inte läsas).";
    case DxfStatus::Truncated:
        return "Filen tar slut mitt i ett ritobjekt (rad " + line + "). Filen är troligen avkortad.";
    case DxfStatus::BadGroupCode:
        return "Rad " + line + " ska vara en gruppkod men är " + shown + ".";
    case DxfStatus::BadValue:
        return "Rad " + line + " ska vara ett tal men är " + shown + ".";
    case DxfStatus::TooMany:
        return "Filen har fler ritobjekt än ritningen rymmer (högst " + std::to_string(MaxStoreCount) +
               ").";
    case DxfStatus::Unreadable:
        return r.errorText;
    case DxfStatus::Ok:
        break;
    }
    return {};
}

// Writes the skip list, never through a symbolic link someone else may
// have left in a shared temporary folder.
bool WriteSkipList(const std::string& path, const std::string& text)
{
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
    return platform::WriteFileAtomic(path, platform::DecodeText(text) + "\r\n");
}

}  // namespace

std::string DxfSkipListPath()
{
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    if (ec) dir = "/tmp";
    return (dir / "dbg.txt").string();
}

bool LoadDXF(Kernel& k, const std::string& FileName)
{
    AddCallTrace(k.ct, "LoadDXF()");
    if (!FileExists(k.ct, FileName)) {
        Say(k, "Filen \"" + FileName + "\" finns inte. Var god kontrollera filnamnet och försök igen",
            OpenErrorTitle, MsgIcon::Critical);
        return false;
    }
    DxfParseResult r = ReadDXF(FileName, MaxStoreCount - k.RitObjCount);
    if (r.status == DxfStatus::Unreadable) {
        Say(k, "Filen \"" + FileName + "\" kunde inte läsas.\r\n\r\n" + r.errorText, OpenErrorTitle,
            MsgIcon::Critical);
        return false;
    }
    if (r.status != DxfStatus::Ok) {
        Say(k, "Filen \"" + FileName + "\" kunde inte importeras.\r\n\r\n" + FaultText(r) +
                   "\r\n\r\nInget har importerats.",
            OpenErrorTitle, MsgIcon::Critical);
        return false;
    }
    ImportOutcome out = AppendImport(k, r.batch);
    if (!out.appended) {
        r.status = DxfStatus::TooMany;
        Say(k, "Filen \"" + FileName + "\" kunde inte importeras.\r\n\r\n" + FaultText(r) +
                   "\r\n\r\nInget har importerats.",
            OpenErrorTitle, MsgIcon::Critical);
        return false;
    }

    std::string skipPath = DxfSkipListPath();
    std::string skipList = r.skipList;
    if (r.skipped > DxfSkipListMax)
        skipList += "... och " + std::to_string(r.skipped - DxfSkipListMax) + " till\r\n";
    bool listed = WriteSkipList(skipPath, skipList);

    UpdatePoints(k);
    Repaint(k);
    ReportRefusedArcs(k, out.refusedArcs);

    std::string text = "Importering av DXF fil klar.\r\n\r\nImporterade ritbojekt: " + std::to_string(out.entities);
    if (r.skipped > 0) {
        text += "\r\n\r\n" + std::to_string(r.skipped) + " okända objekt hoppades över";
        text += listed ? "; de finns listade i filen " + skipPath + "."
                       : ". Listan kunde inte skrivas till filen " + skipPath + ".";
    }
    Say(k, text, "Quendal32", MsgIcon::Information);
    return true;
}
