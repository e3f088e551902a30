/*
 * Loads a payment library at run time and passes calls through to it. The public operations first
 * make sure the exports are bound, then hand over the texts as C pointers and return the library's
 * status, or a value drawn from it. The bound pointers, the count of references held and the name
 * of the loaded library are the state they share; loading fills it, unloading resets it. A library
 * or export that can't be found ends in an exception, while a refusal by the library itself comes
 * back as a number that TraduzirErro can word.
 */
#include "VURuTEFCliSiTefComum.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "VURuPlataforma.h"
#include "VURuTEFComum.h"
#include "VURuUtilArquivos.h"

namespace {

// An empty text is handed to the library as a null pointer.
const char* OuNulo(const AnsiString& s) { return s.empty() ? nullptr : s.c_str(); }

// The PIN-pad's entry texts: the prompts and masks it shows, trailing blanks
// included (the library reads them by position).
const char* const kEntradaCPF = "011111DIGITE O CPF                    CONFIRME O CPF  |xxx.xxx.xxx-xx  ";
// Adjacent literals join into one text. The number is asked in two parts, 8 digits and then 6, and
// the answer carries two extra characters between them that ObtemDadoPinPadDiretoEx cuts out.
const char* const kEntradaCNPJ =
    "020808CNPJ Entre os 8 digitos iniciais Confirma os 8 ?|xx.xxx.xxx/     0606CNPJ Entre os 6 digitos finais  "
    "Confirma os 6 ? |xxxx-xx         ";
const char* const kEntradaCelular = "011111NUMERO CELULAR                  CONFIRME NUMERO |(xx) xxxxx-xxxx  ";

// The output of ObtemDadoPinPadDiretoEx.
constexpr int kTamanhoSaidaPinPad = 23;

}  // namespace

// The reference count, not fInicializada, decides what is released, so a load that threw half-way
// is undone here as well.
TVURuTEFCliSiTefAPI::~TVURuTEFCliSiTefAPI() { DescarregarCliSiTef(); }

// Read at look-up time: a path set after the pointers are bound changes nothing until they are
// unloaded and bound again.
std::string TVURuTEFCliSiTefAPI::NomeBiblioteca() const { return CaminhoComBarra(fPathDLL) + kNomeDLL; }

// A load that throws leaves the flag false, so setting true once more makes a new attempt.
void TVURuTEFCliSiTefAPI::SetInicializada(bool Value) {
  if (Value == fInicializada) return;
  if (Value)
    CarregarCliSiTef();
  else
    DescarregarCliSiTef();
}

// F is the function type of the member being bound, so one body serves exports with different
// signatures.
template <typename F>
void TVURuTEFCliSiTefAPI::Ligar(const char* Nome, F*& Ponteiro) {
  // A pointer bound earlier is kept. A retry after a failed load thus goes on from the first name
  // still missing and takes no second reference for the others.
  if (Ponteiro) return;
  void* p = nullptr;
  TModuloDLL modulo = nullptr;
  const std::string lib = NomeBiblioteca();
  const bool achou = CarregarFuncaoDLLHandle(lib, Nome, p, modulo);
  // Counted before the result is judged: the library may have opened although the name is not in
  // it, and the throw below must not lose that reference.
  if (modulo) {
    ++fReferencias;
    fBibliotecaCarregada = lib;
  }
  if (!achou || !p) {
    Ponteiro = nullptr;
    throw EVURuTEFErro(std::string("Erro ao carregar a função:") + Nome + " de: " + kNomeDLL);
  }
  // The cast is unchecked. The type alias in the class must match the export's real parameters, as
  // neither compiler nor loader will notice a difference.
  Ponteiro = reinterpret_cast<F*>(p);
}

// Returning normally means that the ten pointers are bound, since Ligar throws at the first one it
// can't find.
void TVURuTEFCliSiTefAPI::CarregarCliSiTef() {
  if (fInicializada) return;
  Ligar("ConfiguraIntSiTefInterativoEx", xConfiguraIntSiTefInterativoEx);
  Ligar("IniciaFuncaoSiTefInterativo", xIniciaFuncaoSiTefInterativo);
  Ligar("ContinuaFuncaoSiTefInterativo", xContinuaFuncaoSiTefInterativo);
  Ligar("FinalizaFuncaoSiTefInterativo", xFinalizaFuncaoSiTefInterativo);
  Ligar("EscreveMensagemPermanentePinPad", xEscreveMensagemPermanentePinPad);
  Ligar("ObtemQuantidadeTransacoesPendentes", xObtemQuantidadeTransacoesPendentes);
  Ligar("ValidaCampoCodigoEmBarras", xValidaCampoCodigoEmBarras);
  Ligar("EnviaRecebeSiTefDireto", xEnviaRecebeSiTefDireto);
  Ligar("VerificaPresencaPinPad", xVerificaPresencaPinPad);
  Ligar("ObtemDadoPinPadDiretoEx", xObtemDadoPinPadDiretoEx);
  // Set last, so an exception from any look-up above leaves the object marked as not loaded.
  fInicializada = true;
}

void TVURuTEFCliSiTefAPI::DescarregarCliSiTef() {
  // Pointers bound by a load that failed half-way hold references too.
  for (; fReferencias > 0; --fReferencias) DescarregarDLL(fBibliotecaCarregada);
  // Cleared only after the loop, which needs the name for each release.
  fBibliotecaCarregada.clear();
  // The pointers must go back to null: Ligar skips those that are set, and a later load would
  // otherwise keep addresses inside a library already released.
  xConfiguraIntSiTefInterativoEx = nullptr;
  xIniciaFuncaoSiTefInterativo = nullptr;
  xFinalizaFuncaoSiTefInterativo = nullptr;
  xContinuaFuncaoSiTefInterativo = nullptr;
  xEscreveMensagemPermanentePinPad = nullptr;
  xObtemQuantidadeTransacoesPendentes = nullptr;
  xEnviaRecebeSiTefDireto = nullptr;
  xValidaCampoCodigoEmBarras = nullptr;
  xVerificaPresencaPinPad = nullptr;
  xObtemDadoPinPadDiretoEx = nullptr;
  fInicializada = false;
}

int TVURuTEFCliSiTefAPI::ConfiguraIntSiTefInterativo(const AnsiString& pEnderecoIP, const AnsiString& pCodigoLoja,
                                                     const AnsiString& pNumeroTerminal,
                                                     std::int16_t ConfiguraResultado,
                                                     const AnsiString& pParametrosAdicionais) {
  CarregarCliSiTef();
  // The same -1 that TraduzirErro words as a module not initialised. The other status methods
  // answer likewise when their pointer is null.
  if (!xConfiguraIntSiTefInterativoEx) return -1;
  return xConfiguraIntSiTefInterativoEx(OuNulo(pEnderecoIP), OuNulo(pCodigoLoja), OuNulo(pNumeroTerminal),
                                        ConfiguraResultado, OuNulo(pParametrosAdicionais));
}

int TVURuTEFCliSiTefAPI::IniciaFuncaoSiTefInterativo(int Modalidade, const AnsiString& pValor,
                                                     const AnsiString& pNumeroCuponFiscal,
                                                     const AnsiString& pDataFiscal, const AnsiString& pHorario,
                                                     const AnsiString& pOperador, const AnsiString& pRestricoes) {
  CarregarCliSiTef();
  if (!xIniciaFuncaoSiTefInterativo) return -1;
  return xIniciaFuncaoSiTefInterativo(Modalidade, OuNulo(pValor), OuNulo(pNumeroCuponFiscal), OuNulo(pDataFiscal),
                                      OuNulo(pHorario), OuNulo(pOperador), OuNulo(pRestricoes));
}

// The four references go on as addresses, so the library works directly on the caller's variables.
// pBuffer must really have TamMaxBuffer bytes, as nothing here checks it.
int TVURuTEFCliSiTefAPI::ContinuaFuncaoSiTefInterativo(std::int16_t& ProximoComando, int& TipoCampo,
                                                       std::int16_t& TamanhoMinimo, std::int16_t& TamanhoMaximo,
                                                       char* pBuffer, int TamMaxBuffer, int ContinuaNavegacao) {
  CarregarCliSiTef();
  if (!xContinuaFuncaoSiTefInterativo) return -1;
  return xContinuaFuncaoSiTefInterativo(&ProximoComando, &TipoCampo, &TamanhoMinimo, &TamanhoMaximo, pBuffer,
                                        TamMaxBuffer, ContinuaNavegacao);
}

// There is no status to return, so a null pointer ends the call silently; a failed load still
// raises.
void TVURuTEFCliSiTefAPI::FinalizaFuncaoSiTefInterativo(std::int16_t pConfirma, const AnsiString& pCupomFiscal,
                                                        const AnsiString& pDataFiscal,
                                                        const AnsiString& pHoraFiscal,
                                                        const AnsiString& pParamAdic) {
  CarregarCliSiTef();
  if (!xFinalizaFuncaoSiTefInterativo) return;
  xFinalizaFuncaoSiTefInterativo(pConfirma, OuNulo(pCupomFiscal), OuNulo(pDataFiscal), OuNulo(pHoraFiscal),
                                 OuNulo(pParamAdic));
}

int TVURuTEFCliSiTefAPI::DefineMensagemPermanentePinPad(const AnsiString& Mensagem) {
  CarregarCliSiTef();
  if (!xEscreveMensagemPermanentePinPad) return -1;
  // Here an empty message goes as an empty string, not as a null pointer.
  return xEscreveMensagemPermanentePinPad(Mensagem.c_str());
}

int TVURuTEFCliSiTefAPI::ObtemQuantidadeTransacoesPendentes(TDateTime Data, const AnsiString& CupomFiscal) {
  CarregarCliSiTef();
  if (!xObtemQuantidadeTransacoesPendentes) return -1;
  // Year, month and day without separators: day 5 of month 3 ends in 0305. The named string keeps
  // the characters alive during the call.
  const std::string data = FormatDateTime("yyyymmdd", Data, FormatoBrasileiro());
  return xObtemQuantidadeTransacoesPendentes(data.c_str(), OuNulo(CupomFiscal));
}

// The returned status doubles as the length of the answer: when positive, it is the number of
// bytes taken from the buffer into DadosRx.
int TVURuTEFCliSiTefAPI::EnviaRecebeSiTefDireto(std::int16_t RedeDestino, std::int16_t FuncaoSiTef,
                                                std::int16_t OffsetCartao, const AnsiString& DadosTx,
                                                AnsiString& DadosRx, std::int16_t& CodigoResposta,
                                                std::int16_t TempoEsperaRx, const AnsiString& CupomFiscal,
                                                bool Confirmar, const AnsiString& Operador) {
  CarregarCliSiTef();
  // One reading of the clock serves date and time; two readings around midnight could pair the old
  // day with the new hour.
  const TDateTime agora = Now();
  const std::string data = FormatDateTime("yyyymmdd", agora, FormatoBrasileiro());
  // In these masks nn stands for minutes, because mm is the month.
  const std::string hora = FormatDateTime("hhnnss", agora, FormatoBrasileiro());
  std::vector<char> buffer(static_cast<std::size_t>(kTamanhoBuffer), '\0');
  int sts = -1;
  if (xEnviaRecebeSiTefDireto)
    sts = xEnviaRecebeSiTefDireto(RedeDestino, FuncaoSiTef, OffsetCartao, OuNulo(DadosTx),
                                  static_cast<int>(DadosTx.size()) + 1, buffer.data(), kTamanhoBuffer,
                                  &CodigoResposta, TempoEsperaRx, OuNulo(CupomFiscal), data.c_str(), hora.c_str(),
                                  OuNulo(Operador), Confirmar ? 1 : 0);
  // A negative status becomes length 0 and leaves DadosRx empty, and one above 20001 is held to
  // the buffer's size. So -5 gives no data and 120 gives the first 120 bytes, less trailing
  // blanks.
  const int n = std::clamp(sts, 0, kTamanhoBuffer);
  DadosRx = TrimRight(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
  return sts;
}

// Tipo is written through its address by the library; if the call isn't made it keeps the caller's
// value.
int TVURuTEFCliSiTefAPI::ValidaCampoCodigoEmBarras(const AnsiString& Dados, std::int16_t& Tipo) {
  CarregarCliSiTef();
  if (!xValidaCampoCodigoEmBarras) return -1;
  return xValidaCampoCodigoEmBarras(OuNulo(Dados), &Tipo);
}

bool TVURuTEFCliSiTefAPI::VerificaPresencaPinPad() {
  CarregarCliSiTef();
  if (!xVerificaPresencaPinPad) return false;
  // Only 1 counts as present. Any other status gives false, so the caller can't tell an absent
  // device from a failed check.
  return xVerificaPresencaPinPad() == 1;
}

AnsiString TVURuTEFCliSiTefAPI::ObtemDadoPinPadDiretoEx(int TipoDocumento, const AnsiString& ChaveAcesso,
                                                        const AnsiString& Identificador) {
  CarregarCliSiTef();
  const char* entrada = nullptr;
  switch (TipoDocumento) {
    case 1: entrada = kEntradaCPF; break;
    case 2: entrada = kEntradaCNPJ; break;
    case 3: entrada = kEntradaCelular; break;
    // An unknown document type ends before the device is asked for anything, though the library
    // has been loaded by then.
    default: return "";
  }
  if (!xObtemDadoPinPadDiretoEx) return "";
  // One byte more than the output size, zero-filled, so the text is terminated even when all 23
  // bytes are used.
  char saida[kTamanhoSaidaPinPad + 1] = {};
  const int sts = xObtemDadoPinPadDiretoEx(OuNulo(ChaveAcesso), OuNulo(Identificador), entrada, saida);
  // The status is not passed on: a failure and an empty answer both reach the caller as an empty
  // text.
  if (sts != 0) return "";
  // The answer echoes a four-character prefix before the data typed.
  const std::string texto = TrimRight(std::string_view(saida, ::strnlen(saida, kTamanhoSaidaPinPad)));
  // For type 2, 19 is what remains of the 23 bytes after the prefix.
  const std::size_t n = TipoDocumento == 2 ? 19 : 14;
  std::string r = texto.size() > 4 ? texto.substr(4, n) : std::string();
  // With PPPP as prefix, PPPP12345678xx901234 is first cut to 12345678xx901234; removing two
  // characters at index 8 leaves the 14 digits 12345678901234. With 8 characters or fewer there is
  // no second part to join.
  if (TipoDocumento == 2 && r.size() > 8) r.erase(8, 2);
  return r;
}

// Meant for a status already known to be a failure, as 0 has no case of its own. For -5 the text
// is empty, so a caller that shows messages must be ready for that.
std::string TVURuTEFCliSiTefAPI::TraduzirErro(int Sts) const {
  switch (Sts) {
    case -1: return "Módulo não inicializado";
    case -2: return "Operação cancelada pelo operador";
    case -3: return "Fornecido um código de função inválido";
    case -4: return "Falta de memória para rodar a função";
    case -5: return "";
    case -6: return "Operação cancelada pelo usuário";
    case -40: return "Transação negada pelo SiTef";
    case -43: return "Falha no pinpad";
    case -50: return "Transação não segura";
    case -100: return "Result interno do módulo";
    default: break;
  }
  // Codes outside the table keep their number in the text: -12 is worded as an internal error
  // (-12), 51 as a refusal by the authoriser (51).
  if (Sts < 0) return "Erros detectados internamente pela rotina (" + std::to_string(Sts) + ")";
  return "Negada pelo autorizador (" + std::to_string(Sts) + ")";
}
