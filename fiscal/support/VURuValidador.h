#pragma once
// Checks of the Brazilian document numbers the system stores and sends (CPF,
// CNPJ, state registration, CEP, GTIN, PIS, ...) and the weighted-sum check
// digit calculator most of them use. A failed check is a result, not an error:
// Validar returns false and MsgErro holds the Portuguese text shown to the user.

#include <functional>
#include <string>
#include <string_view>

#include "VURuBase.h"
#include "VURuTypes.h"

// Kinds of document, in their stored order.
enum TVURuValTipoDocto {
  docCPF,
  docCNPJ,
  docUF,
  docInscEst,
  docNumCheque,
  docPIS,
  docCEP,
  docCartaoCredito,
  docSuframa,
  docGTIN,
  docRenavam,
  docEmail,
  docCNH,
  docPrefixoGTIN,
  docCAEPF,
  docPlacaMercosul,
  docCNS
};

enum TVURuCalcDigFormula { frModulo11, frModulo10PIS, frModulo10 };

// Weighted-sum check digit: weights run from the rightmost character of
// Documento, from MultiplicadorInicial to MultiplicadorFinal and round again.
class TVURuCalcDigito {
 public:
  TVURuCalcDigito();

  void Calcular();
  // Weights 2 to 9, no start weight, module 11: the rule of most documents.
  void CalculoPadrao();

  int MultiplicadorInicial() const { return fsMultIni; }
  void MultiplicadorInicial(int v) { fsMultIni = v; }
  int MultiplicadorFinal() const { return fsMultFim; }
  void MultiplicadorFinal(int v) { fsMultFim = v; }
  int MultiplicadorAtual() const { return fsMultAtu; }
  void MultiplicadorAtual(int v) { fsMultAtu = v; }
  TVURuCalcDigFormula FormulaDigito() const { return fsFormulaDigito; }
  void FormulaDigito(TVURuCalcDigFormula v) { fsFormulaDigito = v; }
  const std::string& Documento() const { return fsDocto; }
  void Documento(std::string_view v) { fsDocto.assign(v); }
  int DigitoFinal() const { return fsDigitoFinal; }
  int SomaDigitos() const { return fsSomaDigitos; }
  int ModuloFinal() const { return fsModuloFinal; }

 private:
  int fsMultIni = 2;
  int fsMultFim = 9;
  int fsMultAtu = 0;
  TVURuCalcDigFormula fsFormulaDigito = frModulo11;
  std::string fsDocto;
  int fsDigitoFinal = 0;
  int fsSomaDigitos = 0;
  int fsModuloFinal = 0;
};

// Event called with the message of a failed check.
using TVURuValidadorMsg = std::function<void(const std::string& Mensagem)>;

class TVURuValidador : public TVURuComponent {
 public:
  explicit TVURuValidador(TComponent* AOwner = nullptr);
  ~TVURuValidador() override;
  TVURuValidador(const TVURuValidador&) = delete;
  TVURuValidador& operator=(const TVURuValidador&) = delete;

  bool Validar();
  std::string Formatar();

  const std::string& IgnorarChar() const { return fsIgnorarChar; }
  void IgnorarChar(std::string_view v) { fsIgnorarChar.assign(v); }
  const std::string& Documento() const { return fsDocumento; }
  void Documento(std::string_view v);
  const std::string& Complemento() const { return fsComplemento; }
  void Complemento(std::string_view v) { fsComplemento.assign(v); }
  const std::string& DoctoValidado() const { return fsDocto; }
  const std::string& MsgErro() const;
  bool RaiseExcept() const { return fsRaiseExcept; }
  void RaiseExcept(bool v) { fsRaiseExcept = v; }
  const TVURuValidadorMsg& OnMsgErro() const { return fsOnMsgErro; }
  void OnMsgErro(TVURuValidadorMsg v) { fsOnMsgErro = std::move(v); }
  TVURuValTipoDocto TipoDocto() const { return fsTipoDocto; }
  void TipoDocto(TVURuValTipoDocto v) { fsTipoDocto = v; }
  bool PermiteVazio() const { return fsPermiteVazio; }
  void PermiteVazio(bool v) { fsPermiteVazio = v; }
  bool AjustarTamanho() const { return fsAjustarTamanho; }
  void AjustarTamanho(bool v) { fsAjustarTamanho = v; }
  TVURuCalcDigito& Modulo() { return fsModulo; }
  bool ExibeDigitoCorreto() const { return fsExibeDigitoCorreto; }
  void ExibeDigitoCorreto(bool v) { fsExibeDigitoCorreto = v; }
  const std::string& DigitoCalculado() const { return fsDigitoCalculado; }

 private:
  void NormalizarDocto();
  // The document as checked: IgnorarChar removed, ASCII upper case, trimmed
  // (an e-mail only trimmed).
  static void NormalizarDocumento(std::string_view doc, TVURuValTipoDocto tipo,
                                  std::string_view ignorar, std::string& out);
  void Padronizar(std::size_t tamanho);
  bool ValidarUF(const std::string& uf);
  void MensagemDigito(const char* msg, const char* sufixo);

  void ValidarCPF();
  void ValidarCNPJ(const char* msgTamanho, const char* msgInvalido);
  void ValidarUFDocto();
  void ValidarIE();  // the state-registration rules, VURuInscricaoEstadual.cpp
  void ValidarCheque();
  void ValidarPIS();
  void ValidarCEP();
  void ValidarCartaoCredito();
  void ValidarSuframa();
  void ValidarGTIN();
  void ValidarRenavam();
  void ValidarEmail();
  void ValidarCNH();
  void ValidarPrefixoGTIN();
  void ValidarPlaca();
  void ValidarCNS();

  std::string fsIgnorarChar = "./-";
  std::string fsDocumento;
  std::string fsComplemento;
  std::string fsDocto;
  std::string fsMsgErro;
  bool fsRaiseExcept = false;
  TVURuValidadorMsg fsOnMsgErro;
  TVURuValTipoDocto fsTipoDocto = docCPF;
  bool fsPermiteVazio = false;
  bool fsAjustarTamanho = false;
  TVURuCalcDigito fsModulo;
  bool fsExibeDigitoCorreto = false;
  std::string fsDigitoCalculado;
  // Documento changed since the last Validar: MsgErro reads the "not called"
  // text without building it on every assignment.
  bool fsNaoValidado = false;
};

// One-shot checks: an empty text when valid, else the validator's message.
std::string MensagemValidacaoDocumento(TVURuValTipoDocto TipoDocto, std::string_view Documento,
                                       std::string_view Complemento = {});
std::string MensagemValidacaoCPF(std::string_view Documento);
std::string MensagemValidacaoCNPJ(std::string_view Documento);
std::string MensagemValidacaoInscEstadual(std::string_view InscricaoEstadual, std::string_view UF);
std::string MensagemValidacaoGTIN(std::string_view Documento);
std::string MensagemValidacaoPrefixoGTIN(std::string_view Documento);
std::string MensagemValidacaoCNPJouCPF(std::string_view Documento);
std::string DigitoVerificadorModulo11(std::string_view Documento, int MultiplicadorInicial = 2,
                                      int MultiplicadorFinal = 9);

// The GS1 check digit of the given digits (the GTIN without its last digit).
std::string CalcularDigitoGTIN(std::string_view Documento);
