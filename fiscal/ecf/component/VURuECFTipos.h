#pragma once
// The enumerations of the fiscal printer shared by the component, the emulated
// printer and every maker's driver. Their order is stored (the emulated printer's
// memory keeps ordinals), so values are only ever appended; the names are what
// the driver logs write.

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "VURuTypes.h"

// The command loop's clock. Reply deadlines, the please-wait start, the
// pauses between report copies and between low-paper warnings run on the
// monotonic clock: the station's clock (Now) may be set back by the operator
// or fixed by a test, and a wait measured on it would never end or end at
// once. Dates and texts keep Now. A driver's VerificaFimLeitura and
// VerificaFimImpressao move a deadline as TVURuECFRelogio::now() + a duration.
using TVURuECFRelogio = std::chrono::steady_clock;
using TVURuECFPrazo = TVURuECFRelogio::time_point;

enum TVURuECFEstado {
  estNaoInicializada, estDesconhecido, estLivre, estVenda, estPagamento, estRelatorio,
  estBloqueada, estRequerZ, estRequerX, estNaoFiscal
};

// Passenger tickets: road, rail or water; between towns, between states, international.
enum TVURuECFTipoBilhete {
  tbRodIntermun, tbFerIntermun, tbAquIntermun, tbRodInterest, tbFerInterest, tbAquInterest,
  tbRodInternac, tbFerInternac, tbAquInternac
};

enum TVURuECFTipoDocumento {
  docRZ, docLX, docCF, docCFBP, docCupomAdicional, docCFCancelamento, docCCD, docAdicionalCCD,
  docSegViaCCD, docReimpressaoCCD, docEstornoCCD, docCNF, docCNFCancelamento, docSangria,
  docSuprimento, docEstornoPagto, docRG, docLMF, docTodos, docNenhum
};

// Purpose of an MFD file.
enum TVURuECFFinalizaArqMFD {
  finMF, finMFD, finTDM, finRZ, finRFD, finNFP, finNFPTDM, finSintegra, finSPED
};

// Counter a range of documents is given in.
enum TVURuECFTipoContador { tpcCOO, tpcCRZ };

// Extent of an MFD download.
enum TVURuECFTipoDownloadMFD { tdmfdTotal, tdmfdData, tdmfdCOO };

enum TVURuECFCHQEstado {
  chqIdle, chqPosicione, chqImprimindo, chqFimImpressao, chqRetire, chqAutenticacao
};

// A set of document kinds, one bit per ordinal.
class TVURuECFTipoDocumentoSet {
 public:
  constexpr TVURuECFTipoDocumentoSet() = default;
  constexpr TVURuECFTipoDocumentoSet(std::initializer_list<TVURuECFTipoDocumento> Tipos) {
    for (TVURuECFTipoDocumento t : Tipos) Incluir(t);
  }
  constexpr bool Contem(TVURuECFTipoDocumento Tipo) const { return (fBits & Bit(Tipo)) != 0; }
  constexpr void Incluir(TVURuECFTipoDocumento Tipo) { fBits |= Bit(Tipo); }
  constexpr void Excluir(TVURuECFTipoDocumento Tipo) { fBits &= ~Bit(Tipo); }
  constexpr bool Vazio() const { return fBits == 0; }
  constexpr bool operator==(const TVURuECFTipoDocumentoSet&) const = default;

 private:
  static constexpr std::uint32_t Bit(TVURuECFTipoDocumento Tipo) {
    return std::uint32_t{1} << static_cast<unsigned>(Tipo);
  }
  std::uint32_t fBits = 0;
};

// The value's own name ("estLivre"); "" for an ordinal outside the enumeration.
std::string NomeValor(TVURuECFEstado Valor);
std::string NomeValor(TVURuECFTipoBilhete Valor);
std::string NomeValor(TVURuECFTipoDocumento Valor);
std::string NomeValor(TVURuECFFinalizaArqMFD Valor);
std::string NomeValor(TVURuECFTipoContador Valor);
std::string NomeValor(TVURuECFTipoDownloadMFD Valor);
std::string NomeValor(TVURuECFCHQEstado Valor);

// Refusal of the fiscal printer or of its records; the message is the Portuguese
// text the forms show.
class EVURuECFErro : public Exception {
 public:
  using Exception::Exception;
};
