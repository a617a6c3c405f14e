# Runs the layer check (CHECK, tools/check_layers.sh) over a tree whose
# includes break the layer rule in each of its ways, beside includes that
# keep it (FIXTURE), and passes only when the check fails and names exactly
# the includes listed in EXPECTED.
foreach(v CHECK FIXTURE EXPECTED)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "expect_broken.cmake: ${v} is not set")
  endif()
endforeach()
execute_process(COMMAND sh ${CHECK} ${FIXTURE} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(READ ${EXPECTED} expected)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "the check ended with ${rc}, not 1:\n${out}${err}")
endif()
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "the check named\n${out}instead of\n${expected}")
endif()
