/*
 * Keeps one process-wide sender pointer in an atomic, swapped and read without a lock; it is never
 * deleted here.
 */
#include "uContingenciaFiscal.h"

#include <atomic>

namespace {
std::atomic<TEnvioContingencia*> envioContingenciaAtual{nullptr};
}

TEnvioContingencia* DefineEnvioContingencia(TEnvioContingencia* envio) { return envioContingenciaAtual.exchange(envio); }
TEnvioContingencia* EnvioContingencia() { return envioContingenciaAtual.load(); }
