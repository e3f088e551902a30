// The driver base: construction, the shared state and the defaults of the
// operation slots. The command loop is in VURuECFComando.cpp, the defaults on
// the tables in VURuECFPadroes.cpp and the composed ones in
// VURuECFCompostos.cpp.

#include "VURuECFClass.h"

#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilTexto.h"

namespace {

std::string Trocar(std::string Texto, const std::string& Marca, const std::string& Valor) {
  const auto k = Texto.find(Marca);
  if (k != std::string::npos) Texto.replace(k, Marca.size(), Valor);
  return Texto;
}

}  // namespace

TVURuECFClass::TVURuECFClass(TComponent* AOwner) {
  auto* dono = dynamic_cast<TVURuECFDonoDriver*>(AOwner);
  if (!dono) throw EVURuECFErro(TextoNativo("Essa Classe deve ser instanciada por TVURuECF"));
  fpOwner = AOwner;
  fpDevice = dono->DeviceDoDriver();
  // The driver's own constructor then sets its model's line parameters.
  if (fpDevice) fpDevice->SetDefaultValues();
  fpConsumidor = std::make_unique<TVURuECFConsumidor>();
  fpDadosReducaoZClass = std::make_unique<TVURuECFDadosRZ>();
  fpInfoRodapeCupom = std::make_unique<TVURuECFRodape>();
  fpRespostasComando = std::make_unique<TVURuInformacoes>();
}

void AplicaLinhaSerialModelo(TVURuDevice& Porta, const TVURuECFLinhaSerial& Linha) {
  // SetDefaultValues has left 9600-8-N-1: only what the model changes is set.
  const TVURuECFLinhaSerial padrao;
  if (Linha.Baud != padrao.Baud) Porta.SetBaud(Linha.Baud);
  if (Linha.Data != padrao.Data) Porta.SetData(Linha.Data);
  if (Linha.Paridade != padrao.Paridade) Porta.SetParity(Linha.Paridade);
  if (Linha.Stop != padrao.Stop) Porta.SetStop(Linha.Stop);
  Porta.SetHandShake(Linha.HandShake);
}

TVURuECFClass::TVURuECFClass(TComponent* AOwner, const TVURuECFLinhaModelo& Modelo) : TVURuECFClass(AOwner) {
  if (fpDevice) AplicaLinhaSerialModelo(*fpDevice, Modelo.Linha);
  fpModeloStr = Modelo.Nome;
  fpRFDID = Modelo.RFDID;
  fpColunas = Modelo.Colunas;
  if (Modelo.PaginaDeCodigo) PaginaDeCodigo = Modelo.PaginaDeCodigo;
  fpMFD = Modelo.MFD;
  fpTermica = Modelo.Termica;
  fpIdentificaConsumidorRodape = Modelo.IdentificaConsumidorRodape;
  fpNaoTributadosDaTabela = Modelo.NaoTributadosDaTabela;
}

TVURuECFClass::~TVURuECFClass() {
  try {
    TVURuECFClass::Desativar();
  } catch (...) {
    // A port that fails to close must not stop the driver from going.
  }
  fpDevice = nullptr;
}

void TVURuECFClass::ErroNaoImplementado(const std::string& NomeProcedure) {
  throw EVURuECFCMDInvalido(TextoNativo("Procedure: " + NomeProcedure +
                                        " \r\n não implementada para a Impressora: " + GetModeloStr() +
                                        "\r\n\r\nAjude no desenvolvimento do VURuECF. "));
}

int TVURuECFClass::GetTimeOut() const { return fpDevice ? fpDevice->GetTimeOut() : 0; }

void TVURuECFClass::SetTimeOut(int Value) {
  if (fpDevice) fpDevice->SetTimeOut(Value);
}

void TVURuECFClass::SetAguardandoResposta(bool Value) {
  if (Value == fsAguardandoResposta) return;
  fsAguardandoResposta = Value;
  if (OnAguardandoRespostaChange) OnAguardandoRespostaChange(this);
}

std::string TVURuECFClass::GetPathDLL() const {
  const std::string p = Trim(fsPathDLL);
  return p.empty() ? p : CaminhoComBarra(p);
}

// ---- Slots that refuse as not implemented ----
// The parameters are named for the drivers that override; here they go unused.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define VURU_ECF_NADA(...)
#define VURU_ECF_NI(n, R, Nome, P, Texto) \
  R TVURuECFClass::Nome P { ErroNaoImplementado(Texto); }
VURU_ECF_SLOTS(VURU_ECF_NADA, VURU_ECF_NADA, VURU_ECF_NI)
#undef VURU_ECF_NI
#undef VURU_ECF_NADA
#pragma GCC diagnostic pop

// ---- Getters with a working default ----

std::string TVURuECFClass::GetModeloStr() { return fpModeloStr; }
TDateTime TVURuECFClass::GetDataHora() { return Now(); }
std::string TVURuECFClass::GetNumCupom() { return ""; }
std::string TVURuECFClass::GetNumECF() { return "001"; }
std::string TVURuECFClass::GetNumLoja() { return "001"; }
std::string TVURuECFClass::GetNumSerie() { return ""; }
std::string TVURuECFClass::GetNumSerieMFD() { return ""; }
std::string TVURuECFClass::GetNumVersao() { return ""; }
double TVURuECFClass::GetSubtotal() { return 0; }
double TVURuECFClass::GetTotalPago() { return 0; }
std::string TVURuECFClass::GetCNPJ() { return ""; }
std::string TVURuECFClass::GetIE() { return ""; }
std::string TVURuECFClass::GetIM() { return ""; }
AnsiString TVURuECFClass::GetCliche() { return ""; }
std::string TVURuECFClass::GetUsuarioAtual() { return ""; }
std::string TVURuECFClass::GetSubModeloECF() { return ""; }
std::string TVURuECFClass::GetPAF() { return ""; }
TDateTime TVURuECFClass::GetDataMovimento() { return Now(); }
TDateTime TVURuECFClass::GetDataHoraUltimaReducaoZ() { return 0; }
double TVURuECFClass::GetGrandeTotal() { return 0; }
std::string TVURuECFClass::GetNumCRO() { return "001"; }
std::string TVURuECFClass::GetNumCCF() { return ""; }
std::string TVURuECFClass::GetNumGNF() { return ""; }
std::string TVURuECFClass::GetNumGRG() { return ""; }
std::string TVURuECFClass::GetNumCDC() { return ""; }
std::string TVURuECFClass::GetNumCFC() { return ""; }

TVURuECFCancelados TVURuECFClass::LeCancelados() {
  TVURuECFCancelados c;
  const std::string t = GetNumCFC();
  if (t.find_first_not_of(' ') == std::string::npos) return c;
  c.Contador = InteiroResposta(t);
  c.Tipo = TVURuECFCancelados::TTipo::Contador;
  return c;
}
std::string TVURuECFClass::GetNumGNFC() { return ""; }
std::string TVURuECFClass::GetNumCRZ() { return "00000"; }
std::string TVURuECFClass::GetNumCFD() { return ""; }
std::string TVURuECFClass::GetNumNCN() { return ""; }
std::string TVURuECFClass::GetNumCCDC() { return ""; }
double TVURuECFClass::GetVendaBruta() { return 0; }
double TVURuECFClass::GetTotalTroco() { return 0; }
double TVURuECFClass::GetTotalAcrescimos() { return 0; }
double TVURuECFClass::GetTotalCancelamentos() { return 0; }
double TVURuECFClass::GetTotalCancelamentosEmAberto() { return 0; }
double TVURuECFClass::GetTotalDescontos() { return 0; }
double TVURuECFClass::GetTotalSubstituicaoTributaria() { return TotalNaoTributadoLido("F"); }
double TVURuECFClass::GetTotalNaoTributado() { return TotalNaoTributadoLido("N"); }
double TVURuECFClass::GetTotalIsencao() { return TotalNaoTributadoLido("I"); }
double TVURuECFClass::GetTotalAcrescimosISSQN() { return 0; }
double TVURuECFClass::GetTotalCancelamentosISSQN() { return 0; }
double TVURuECFClass::GetTotalCancelamentosEmAbertoISSQN() { return 0; }
double TVURuECFClass::GetTotalDescontosISSQN() { return 0; }
double TVURuECFClass::GetTotalIsencaoISSQN() { return TotalNaoTributadoLido("IS"); }
double TVURuECFClass::GetTotalNaoTributadoISSQN() { return TotalNaoTributadoLido("NS"); }
double TVURuECFClass::GetTotalSubstituicaoTributariaISSQN() { return TotalNaoTributadoLido("FS"); }
double TVURuECFClass::GetTotalAcrescimosOPNF() { return 0; }
double TVURuECFClass::GetTotalCancelamentosOPNF() { return 0; }
double TVURuECFClass::GetTotalDescontosOPNF() { return 0; }
std::string TVURuECFClass::GetNumCOOInicial() { return ""; }
int TVURuECFClass::GetNumUltItem() { return 0; }
TVURuECFEstado TVURuECFClass::GetEstado() { return fpEstado; }
bool TVURuECFClass::GetGavetaAberta() { return false; }
bool TVURuECFClass::GetPoucoPapel() { return false; }
bool TVURuECFClass::GetHorarioVerao() { return false; }
bool TVURuECFClass::GetArredonda() { return false; }
bool TVURuECFClass::GetChequePronto() { return true; }
bool TVURuECFClass::GetParamDescontoISSQN() { return !Trim(GetIM()).empty(); }
TVURuECFTipoDocumento TVURuECFClass::GetTipoUltimoDocumento() { return docNenhum; }
void TVURuECFClass::SetDecimaisPreco(int Value) { fpDecimaisPreco = Value; }
void TVURuECFClass::SetDecimaisQtd(int Value) { fpDecimaisQtd = Value; }

// ---- Protocol steps ----

bool TVURuECFClass::VerificaFimLeitura(AnsiString&, TVURuECFPrazo&) {
  throw EVURuECFErro(TextoNativo("Erro Function VerificaFimLeitura não implementada em " +
                                 GetModeloStr() + " "));
}

bool TVURuECFClass::VerificaFimImpressao(TVURuECFPrazo&) { return EmLinha(1); }

// ---- Activation ----

void TVURuECFClass::Ativar() {
  if (fpAtivo) return;
  if (fpDevice) {
    GravaLog("\r\n" + std::string(80, '-') + "\r\n" + "ATIVAR - " +
             FormatDateTime("dd/mm/yy hh:nn:ss:zzz", Now()) + " - Modelo: " + GetModeloStr() +
             " - Porta: " + fpDevice->GetPorta() + " - TimeOut: " + std::to_string(GetTimeOut()) +
             "\r\n" + "         Device: " + fpDevice->DeviceToString(false) + "\r\n" +
             std::string(80, '-') + "\r\n");
    fpDevice->Ativar();
  }
  fpEstado = estDesconhecido;
  fpAtivo = true;
}

void TVURuECFClass::Desativar() {
  SetAguardandoResposta(false);
  AguardaImpressao = false;
  fpEstado = estNaoInicializada;
  if (fpAtivo) {
    if (fpDevice) fpDevice->Desativar();
    fpAtivo = false;
  }
}

// ---- Record lists: a load starts from an empty list ----

void TVURuECFClass::CarregaAliquotas() { fpAliquotas = std::make_unique<TVURuECFAliquotas>(); }
void TVURuECFClass::CarregaFormasPagamento() {
  fpFormasPagamentos = std::make_unique<TVURuECFFormasPagamento>();
}
void TVURuECFClass::CarregaRelatoriosGerenciais() {
  fpRelatoriosGerenciais = std::make_unique<TVURuECFRelatoriosGerenciais>();
}
void TVURuECFClass::CarregaComprovantesNaoFiscais() {
  fpComprovantesNaoFiscais = std::make_unique<TVURuECFComprovantesNaoFiscais>();
}
void TVURuECFClass::CarregaUnidadesMedida() { fpUnidadesMedida = std::make_unique<TVURuECFUnidadesMedida>(); }

bool TVURuECFClass::EmLinha(int lTimeOut) { return fpDevice ? fpDevice->EmLinha(lTimeOut) : true; }

// ---- Non-fiscal receipts run as coupons unless the printer has its own ----

void TVURuECFClass::SubtotalizaNaoFiscal(double DescontoAcrescimo, const AnsiString& MensagemRodape) {
  SubtotalizaCupom(DescontoAcrescimo, MensagemRodape);
}
void TVURuECFClass::EfetuaPagamentoNaoFiscal(const std::string& CodFormaPagto, double Valor,
                                             const AnsiString& Observacao, bool ImprimeVinculado) {
  EfetuaPagamento(CodFormaPagto, Valor, Observacao, ImprimeVinculado, 0);
}
void TVURuECFClass::FechaNaoFiscal(const AnsiString& Observacao, int IndiceBMP) {
  FechaCupom(Observacao, IndiceBMP);
}
void TVURuECFClass::CancelaNaoFiscal() { CancelaCupom(0); }

// ---- What a printer without the hardware refuses ----

// Refusals reported through DoException: with an OnMsgErro handler the
// operation does nothing (LeituraCMC7 reads nothing).
void TVURuECFClass::AbreGaveta() {
  DoException(EVURuECFCMDInvalido(TextoNativo(Trocar("A Impressora %s não manipula Gavetas", "%s", GetModeloStr()))));
}
void TVURuECFClass::ImprimeCheque(const std::string&, double, const std::string&, const std::string&, TDateTime,
                                  const std::string&) {
  DoException(EVURuECFCMDInvalido(
      TextoNativo("Rotina de Impressão de Cheques não implementada para Impressora " + GetModeloStr() + " ")));
}
AnsiString TVURuECFClass::LeituraCMC7() {
  DoException(EVURuECFCMDInvalido(TextoNativo(
      "Rotina de Leitura de CMC7 de Cheques não implementada para Impressora " + GetModeloStr() + " ")));
  return "";
}
void TVURuECFClass::ImpactoAgulhas(int) {
  DoException(EVURuECFCMDInvalido(
      TextoNativo("A Impressora " + GetModeloStr() + " não permite ajustar o Impacto das Agulhas")));
}

void TVURuECFClass::IdentificaOperador(const std::string&) {}

AnsiString TVURuECFClass::TraduzirTag(const AnsiString&) { return ""; }

// ---- Can a coupon be opened ----

bool TVURuECFClass::TestaPodeAbrirCupom() {
  std::string erro;
  const TVURuECFEstado e = GetEstado();
  switch (e) {
    case estLivre: return true;
    case estNaoInicializada: erro = "Impressora nao foi Inicializada (Ativo = false)"; break;
    case estVenda: erro = "Cupom Fiscal aberto"; break;
    case estBloqueada: erro = "Reduçao Z de hoje já emitida, ECF bloqueado até as 00:00"; break;
    case estRequerZ:
      erro = "Redução Z de dia anterior não emitida.\n Imprima uma Redução Z para poder vender";
      break;
    case estRequerX:
      erro = "A impressora " + GetModeloStr() +
             " requer Leitura X todo inicio de dia.\n Imprima uma Leitura X para poder vender";
      break;
    default:
      erro = "Estado da impressora " + GetModeloStr() + "  é \r\n " + NomeValor(e) + " (não é Livre) ";
      break;
  }
  DoException(EVURuECFCMDInvalido(TextoNativo(erro)));
  return false;
}
