// Operations whose bodies are not written yet; each gives its failure result.
#include "engine/Mdb_Info.h"

