// The shared pieces of the tax-authority messages.

#include "VURuMensagensNFe.h"

#include <cmath>

#include "VURuFusoHorario.h"
#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"
#include "VURuCodigosFiscais.h"
#include "VURuXmlTexto.h"

namespace VURuMensagens {

std::string DataHoraNomeArquivo() { return FormatDateTime("yyyymmddhhnnss", Now()); }

std::string DataHoraComFuso(TDateTime Valor, int CodigoUF) {
  // 90 (SUFRAMA) and 91 (the national environment) belong to no state; their
  // clocks are Brasília's.
  const std::string uf = (CodigoUF == 90 || CodigoUF == 91) ? "DF" : CodigoUFParaSigla(CodigoUF);
  return FormatDateTime("yyyy-mm-dd\"T\"hh:nn:ss", Valor) + OffsetUTCDaUF(uf, Valor);
}


std::string TextoRecebido(std::string Texto) {
  if (TextoUTF8Valido(Texto)) return Texto;
  return BytesAnsiParaTexto(Texto);
}

std::string TLeitura::Entidades(std::string_view tag) {
  return ConverterEntidades(L.rCampo(tcEsp, tag).AsString(), true, true);
}

}  // namespace VURuMensagens
