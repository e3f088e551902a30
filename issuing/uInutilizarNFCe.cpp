#include "uInutilizarNFCe.h"

#include "VURuNFeStatusInutilizacao.h"
#include "VURuNFeWebServices.h"

InutilizarNFCe::InutilizarNFCe() : nfe_(std::make_unique<TNFCe>()) {}

void InutilizarNFCe::Inutilizar(const QString& CNPJ, const QString& Justificativa, int Ano, int Modelo, int Serie,
                                int NumeroInicial, int NumeroFinal) {
  nfe_->WebServices().Inutiliza(CNPJ.toStdString(), Justificativa.toStdString(), Ano, Modelo, Serie, NumeroInicial,
                                NumeroFinal);
}
