#include "engine/job_layout.h"
#include "ncjob.h"
