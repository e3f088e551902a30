#pragma once
// The general toolbox of the fiscal and device components.
#include "VURuTypes.h"
#include "VURuPlataforma.h"
#include "VURuBase.h"
#include "VURuUtilTexto.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilBytes.h"
