#pragma once
// The enciphered auxiliary file of a PAF-ECF program: the maker, the program
// and its requirement flags, and the authorised printers with the last grand
// total seen on each. A CRC line guards the plain text and a cipher whose key
// the application supplies (none is held here) guards the file.

#include <cstdint>
#include <functional>
#include <string>

#include "VURuBase.h"
#include "VURuPAFDados.h"
#include "VURuTypes.h"

class EVURuAAC : public Exception {
 public:
  using Exception::Exception;
};
#define VURU_AAC_ERRO(n)              \
  class n : public EVURuAAC {         \
   public:                            \
    using EVURuAAC::EVURuAAC;         \
  };
VURU_AAC_ERRO(EVURuAAC_ArqNaoEncontrado)
VURU_AAC_ERRO(EVURuAAC_SemNomeArquivo)
VURU_AAC_ERRO(EVURuAAC_SemChave)
VURU_AAC_ERRO(EVURuAAC_SemResposta)
VURU_AAC_ERRO(EVURuAAC_ArquivoInvalido)
VURU_AAC_ERRO(EVURuAAC_NumSerieNaoEncontrado)
VURU_AAC_ERRO(EVURuAAC_ValorGTInvalido)
#undef VURU_AAC_ERRO

using TVURuAACOnCrypt = std::function<void(const AnsiString& ConteudoArquivo, AnsiString& Resposta)>;
using TVURuAACOnDeCrypt = std::function<void(const AnsiString& ConteudoCriptografado, AnsiString& Resposta)>;
using TVURuAACGetChave = std::function<void(AnsiString& Chave)>;
using TVURuAACAntesArquivo = std::function<void(bool& Continua)>;
using TVURuAACOnVerificarRecomporValorGT = std::function<void(const std::string& NumSerie, double& ValorGT)>;
using TVURuAACOnVerificarRecomporNumSerie =
    std::function<void(const std::string& NumSerie, double ValorGT, int& CRO, int& CNI)>;

class TVURuAAC : public TVURuComponent {
 public:
  explicit TVURuAAC(TComponent* AOwner = nullptr) : TVURuComponent(AOwner) {}

  // A name holding "/" or "\" is a path; any other lives in the program's folder.
  std::string NomeArquivoAux;
  bool CriarBAK = true;
  bool EfetuarFlush = true;
  bool GravarDadosSH = true;
  bool GravarDadosPAF = true;
  bool GravarTodosECFs = true;
  bool GravarConfigApp = true;
  std::string ArqLOG;
  TVURuECFIdentificacaoPAF& IdentPAF() { return fIdent; }
  TStringList& Params() { return fParams; }

  TVURuAACOnCrypt OnCrypt;
  TVURuAACOnDeCrypt OnDeCrypt;
  TVURuAACGetChave OnGetChave;
  TVURuAACAntesArquivo OnAntesAbrirArquivo, OnAntesGravarArquivo;
  TNotifyEvent OnDepoisAbrirArquivo, OnDepoisGravarArquivo;
  TVURuAACOnVerificarRecomporValorGT VerificarRecomporValorGT;
  TVURuAACOnVerificarRecomporNumSerie VerificarRecomporNumSerie;

  TDateTime DtHrArquivo() const { return fDtHrArquivo; }
  bool ArquivoInvalido() const { return fDtHrArquivo <= 0; }
  AnsiString Chave() const;

  void AbrirArquivo();
  void SalvarArquivo();
  void VerificaReCarregarArquivo();
  TVURuAACECF* AchaECF(const std::string& NumSerie);
  int AchaIndiceECF(const std::string& NumeroSerie);
  int VerificarGTECF(const std::string& NumeroSerie, double& ValorGT);
  void AtualizarValorGT(const std::string& NumeroSerie, double ValorGT);
  void AtualizarMD5(const std::string& AMD5);

  std::string NomeCompleto() const;

 private:
  AnsiString Cifrar(const AnsiString& Texto) const;
  AnsiString Decifrar(const AnsiString& Texto) const;
  std::string MontarTexto();
  void GravarLog(const std::string& Texto) const;
  void MarcarHoraArquivo();

  TVURuECFIdentificacaoPAF fIdent;
  TStringList fParams;
  TDateTime fDtHrArquivo = 0;
  std::int64_t fHoraArquivo = 0;  // last-write time in nanoseconds
};
