// Operations whose bodies are not written yet; each gives its failure result.
#include "engine/jet3/Mdb3_Info.h"

