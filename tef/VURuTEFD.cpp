// The component: back ends, settings and their refusals, the host's printer
// and message events. The coupon walk and the receipts are in VURuTEFDImpressao.cpp.
#include "VURuTEFD.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "VURuPlataforma.h"
#include "VURuTEFDGerenciadores.h"
#include "VURuUtilArquivos.h"
#include "VURuDinheiro.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

std::string NomeOperacaoECF(TVURuTEFDOperacaoECF Operacao) {
  static const char* const k[] = {"opeAbreGerencial",    "opeFechaGerencial", "opePulaLinhas",
                                  "opeSubTotalizaCupom", "opeFechaCupom",     "opeFechaVinculado",
                                  "opeCancelaCupom",     "opeImprimePagamentos"};
  return k[Operacao];
}

std::string NomeOperacaoMensagem(TVURuTEFDOperacaoMensagem Operacao) {
  static const char* const k[] = {"opmOK",           "opmYesNo",           "opmExibirMsgOperador", "opmRemoverMsgOperador",
                                  "opmExibirMsgCliente", "opmRemoverMsgCliente", "opmDestaqueVia"};
  return k[Operacao];
}

std::string NomeInfoECF(TVURuTEFDInfoECF Operacao) {
  static const char* const k[] = {"ineSubTotal", "ineEstadoECF", "ineTotalAPagar"};
  return k[Operacao];
}

std::string NomeTipoRelatorio(TVURuTEFDTipoRelatorio Tipo) { return Tipo == trGerencial ? "trGerencial" : "trVinculado"; }

// ---- Identification

void TVURuTEFDIdentificacao::SetNomeAplicacao(const std::string& V) { fNomeAplicacao = Trim(V); }
void TVURuTEFDIdentificacao::SetVersaoAplicacao(const std::string& V) { fVersaoAplicacao = Trim(V); }
void TVURuTEFDIdentificacao::SetSoftwareHouse(const std::string& V) { fSoftwareHouse = Trim(V); }
void TVURuTEFDIdentificacao::SetRazaoSocial(const std::string& V) { fRazaoSocial = Trim(V); }
void TVURuTEFDIdentificacao::SetRegistroCertificacao(const std::string& V) { fRegistroCertificacao = Trim(V); }

// ---- Life

TVURuTEFD::TVURuTEFD(TComponent* AOwner) : TVURuComponent(AOwner) {
  int n = 0;
  const TVURuTEFDGerenciador* g = GerenciadoresTEF(n);
  for (int i = 0; i < n; ++i) fTEFList.Add(CriarGerenciadorTEF(this, g[i]));
  SetGPAtual(gpPayGo);
}

TVURuTEFD::~TVURuTEFD() {
  fTefClass = nullptr;
  fTEFList.Clear();
}

TVURuTEFDClass& TVURuTEFD::GP(TVURuTEFDTipo Tipo) const {
  if (Tipo == gpNenhum) return TEF();
  for (int i = 0; i < fTEFList.Count(); ++i)
    if (fTEFList[i]->Tipo() == Tipo) return *fTEFList[i];
  throw EVURuTEFDErro("Gerenciador Padrão desconhecido");
}

void TVURuTEFD::InstalarGP(TVURuTEFDClass* Novo) {
  const bool atual = fTefClass && fTefClass->Tipo() == Novo->Tipo();
  fTEFList.Substituir(Novo);
  if (atual || !fTefClass) fTefClass = Novo;
}

void TVURuTEFD::SetGPAtual(TVURuTEFDTipo Value) {
  if (Value != gpNenhum) fTefClass = &GP(Value);
  fGPAtual = Value;
}

// ---- Setters

void TVURuTEFD::RecusarSeHaPendentes(const std::string& Propriedade) const {
  if (fRespostasPendentes.Count() > 0)
    throw EVURuTEFDErro("Existem Respostas Pendentes. Não é possível alterar \"" + Propriedade + "\"");
}

void TVURuTEFD::SetMultiplosCartoes(bool Value) {
  if (Value == fMultiplosCartoes) return;
  RecusarSeHaPendentes("MultiplosCartoes");
  fMultiplosCartoes = Value;
}

void TVURuTEFD::SetAutoEfetuarPagamento(bool Value) {
  if (Value == fAutoEfetuarPagamento) return;
  RecusarSeHaPendentes("AutoEfetuarPagamento");
  fAutoEfetuarPagamento = Value;
}

void TVURuTEFD::SetAutoFinalizarCupom(bool Value) {
  if (Value == fAutoFinalizarCupom) return;
  RecusarSeHaPendentes("AutoFinalizarCupom");
  fAutoFinalizarCupom = Value;
}

void TVURuTEFD::SetNumeroMaximoCartoes(int Value) { fNumeroMaximoCartoes = Value < 0 ? 0 : Value; }

void TVURuTEFD::SetEsperaSTS(int Value) {
  for (int i = 0; i < fTEFList.Count(); ++i) {
    TVURuTEFDClass* t = fTEFList[i];
    if (dynamic_cast<TVURuTEFDClassTXT*>(t) && t->EsperaSTS == fEsperaSTS) t->EsperaSTS = Value;
  }
  fEsperaSTS = Value;
}

void TVURuTEFD::SetNumVias(int Value) {
  for (int i = 0; i < fTEFList.Count(); ++i)
    if (fTEFList[i]->NumVias() == fNumVias) fTEFList[i]->SetNumVias(Value);
  fNumVias = Value;
}

void TVURuTEFD::SetArqLOG(const std::string& Value) {
  for (int i = 0; i < fTEFList.Count(); ++i)
    if (fTEFList[i]->ArqLOG == fArqLOG) fTEFList[i]->ArqLOG = Value;
  fArqLOG = Value;
}

void TVURuTEFD::SetEsperaSleep(int Value) {
  if (Value == fEsperaSleep) return;
  if (Value < 10) throw EVURuTEFDErro("Valor mínimo de EsperaSleep deve ser: 10");
  if (Value > 500) throw EVURuTEFDErro("Valor máximo de EsperaSleep deve ser: 500");
  fEsperaSleep = Value;
}

std::string TVURuTEFD::PathBackup() {
  if (fPathBackup.empty()) fPathBackup = PastaAplicacao() + "TEF";
  return fPathBackup;
}

void TVURuTEFD::SetPathBackup(const std::string& Value) {
  if (fTefClass && fTefClass->Inicializado())
    throw EVURuTEFDErro("PathBackup não pode ser modificado com o VURuTEFD Inicializado");
  std::string v = Trim(Value);
  if (!v.empty() && (v.back() == '\\' || v.back() == '/')) v.pop_back();
  fPathBackup = v;
}

void TVURuTEFD::SetEstadoReq(TVURuTEFDReqEstado Value) {
  if (Value == fEstadoReq) return;
  fEstadoReq = Value;
  if (OnMudaEstadoReq) OnMudaEstadoReq(Value);
}

void TVURuTEFD::SetEstadoResp(TVURuTEFDRespEstado Value) {
  if (Value == fEstadoResp) return;
  fEstadoResp = Value;
  if (OnMudaEstadoResp) OnMudaEstadoResp(Value);
}

namespace {
const TVURuTEFDClassTXT* ComoTXT(const TVURuTEFDClass& t) { return dynamic_cast<const TVURuTEFDClassTXT*>(&t); }
}  // namespace

std::string TVURuTEFD::ArqTemp() const { return ComoTXT(TEF()) ? TEF().ArqTemp() : std::string(); }
std::string TVURuTEFD::ArqReq() const { return ComoTXT(TEF()) ? TEF().ArqReq() : std::string(); }
std::string TVURuTEFD::ArqSTS() const { return ComoTXT(TEF()) ? TEF().ArqSTS() : std::string(); }
std::string TVURuTEFD::ArqResp() const { return ComoTXT(TEF()) ? TEF().ArqResp() : std::string(); }
std::string TVURuTEFD::GPExeName() const { return ComoTXT(TEF()) ? TEF().GPExeName() : std::string(); }

// ---- Start

void TVURuTEFD::Inicializar(TVURuTEFDTipo GP) {
  if (!OnExibeMsg) throw EVURuTEFDErro("Evento \"OnExibeMsg\" não programado");
  if (!OnComandaECF) throw EVURuTEFDErro("Evento \"OnComandaECF\" não programado");
  if (GP == gpCliSiTef && !OnAguardaResp) throw EVURuTEFDErro("Evento \"OnAguardaResp\" não programado");
  if (!OnComandaECFAbreVinculado) throw EVURuTEFDErro("Evento \"OnComandaECFAbreVinculado\" não programado");
  if (!OnComandaECFImprimeVia) throw EVURuTEFDErro("Evento \"OnComandaECFImprimeVia\" não programado");
  if (!OnInfoECF) throw EVURuTEFDErro("Evento \"OnInfoECF\" não programado");

  const std::string pasta = PathBackup();
  std::error_code ec;
  std::filesystem::create_directories(pasta, ec);
  if (!std::filesystem::is_directory(pasta, ec))
    throw EVURuTEFDErro("Diretório de Backup não existente:\r\n" + pasta);

  if (GP != gpNenhum) {
    SetGPAtual(GP);
    try {
      TEF().SetInicializado(true);
      TEF().Habilitado = true;
    } catch (...) {
      TEF().DesInicializar();
      throw;
    }
    return;
  }
  std::string erros;
  for (int i = 0; i < fTEFList.Count(); ++i) {
    TVURuTEFDClass* t = fTEFList[i];
    if (!t->Habilitado) continue;
    try {
      t->SetInicializado(true);
    } catch (const std::exception& e) {
      t->DesInicializar();
      erros += std::string(e.what()) + "\r\n";
    }
  }
  if (!erros.empty()) throw EVURuTEFDErro(erros);
}

void TVURuTEFD::DesInicializar(TVURuTEFDTipo GP) {
  if (GP != gpNenhum) {
    SetGPAtual(GP);
    TEF().SetInicializado(false);
    return;
  }
  for (int i = 0; i < fTEFList.Count(); ++i)
    if (fTEFList[i]->Habilitado) fTEFList[i]->SetInicializado(false);
}

bool TVURuTEFD::Inicializado(TVURuTEFDTipo GP) {
  if (GP != gpNenhum) SetGPAtual(GP);
  return TEF().Inicializado();
}

void TVURuTEFD::AtivarGP(TVURuTEFDTipo GP) {
  if (GP != gpNenhum) {
    SetGPAtual(GP);
    TEF().AtivarGP();
    return;
  }
  for (int i = 0; i < fTEFList.Count(); ++i)
    if (fTEFList[i]->Habilitado) fTEFList[i]->AtivarGP();
}

// ---- Transactions of the current back end

void TVURuTEFD::ATV(TVURuTEFDTipo GP) {
  if (GP != gpNenhum) SetGPAtual(GP);
  TEF().ATV();
}

bool TVURuTEFD::ADM(TVURuTEFDTipo GP) {
  if (GP != gpNenhum) SetGPAtual(GP);
  return TEF().ADM();
}

bool TVURuTEFD::CRT(double Valor, const std::string& IndiceFPG_ECF, const std::string& DocumentoVinculado, int Moeda) {
  return TEF().CRT(Valor, IndiceFPG_ECF, DocumentoVinculado, Moeda);
}

bool TVURuTEFD::CHQ(double Valor, const std::string& IndiceFPG_ECF, const std::string& DocumentoVinculado,
                    const std::string& CMC7, char TipoPessoa, const std::string& DocumentoPessoa, TDateTime DataCheque,
                    const std::string& Banco, const std::string& Agencia, const std::string& AgenciaDC,
                    const std::string& Conta, const std::string& ContaDC, const std::string& Cheque,
                    const std::string& ChequeDC, const std::string& Compensacao) {
  return TEF().CHQ(Valor, IndiceFPG_ECF, DocumentoVinculado, CMC7, TipoPessoa, DocumentoPessoa, DataCheque, Banco,
                   Agencia, AgenciaDC, Conta, ContaDC, Cheque, ChequeDC, Compensacao);
}

bool TVURuTEFD::CNC(const std::string& Rede, const std::string& NSU, TDateTime DataHoraTransacao, double Valor,
                    const std::string& CodigoAutorizacaoTransacao) {
  return TEF().CNC(Rede, NSU, DataHoraTransacao, Valor, CodigoAutorizacaoTransacao);
}

void TVURuTEFD::CNF(const std::string& Rede, const std::string& NSU, const std::string& Finalizacao,
                    const std::string& DocumentoVinculado) {
  TEF().CNF(Rede, NSU, Finalizacao, DocumentoVinculado);
}

void TVURuTEFD::NCN(const std::string& Rede, const std::string& NSU, const std::string& Finalizacao, double Valor,
                    const std::string& DocumentoVinculado) {
  TEF().NCN(Rede, NSU, Finalizacao, Valor, DocumentoVinculado);
}

bool TVURuTEFD::PRE(double Valor, const std::string& DocumentoVinculado, int Moeda) {
  return TEF().PRE(Valor, DocumentoVinculado, Moeda);
}

bool TVURuTEFD::CDP(const std::string& EntidadeCliente, std::string& Resposta) {
  Resposta.clear();
  return TEF().CDP(EntidadeCliente, Resposta);
}

void TVURuTEFD::ExibirMensagemPinPad(const std::string& MsgPinPad) { TEF().ExibirMensagemPinPad(MsgPinPad); }

void TVURuTEFD::CancelarTransacoesPendentes() {
  try {
    for (int i = 0; i < fTEFList.Count(); ++i)
      if (fTEFList[i]->Habilitado) fTEFList[i]->CancelarTransacoesPendentesClass();
  } catch (...) {
    fRespostasPendentes.Clear();
    throw;
  }
  fRespostasPendentes.Clear();
}

// ---- The fiscal printer, through the host

std::string TVURuTEFD::EstadoECF() {
  const std::string r = InfoECFAsString(ineEstadoECF);
  const std::string e(1, r.empty() ? ' ' : UpCase(r[0]));
  if (std::string("CGLNOPRV").find(e[0]) == std::string::npos)
    throw EVURuTEFDECF(
        "Retorno de \"OnInfoEcf( ineEstadoECF, Retorno )\" deve ser:\r\n\"L\" = Livre\r\n\"V\" = Venda de "
        "Itens\r\n\"P\" - Pagamento (ou SubTotal efetuado)\r\n\"C\" ou \"R\" - CDC ou Cupom Vinculado\r\n\"G\" ou "
        "\"R\" - Relatório Gerencial\r\n\"N\" - Recebimento Não Fiscal\r\n\"O\" - Outro");
  return e;
}

std::string TVURuTEFD::InfoECFAsString(TVURuTEFDInfoECF Operacao) {
  TEF().GravaLog("InfoECF: " + NomeInfoECF(Operacao));
  std::string r;
  int vazias = 0;
  while (r.empty()) {
    try {
      OnInfoECF(Operacao, r);
    } catch (const std::exception& e) {
      TEF().GravaLog(TEF().Name + "   Erro: " + e.what());
      if (DoExibeMsg(opmYesNo, "Impressora não responde.\r\nDeseja continuar ?") != mrYes) throw EVURuTEFDECF(e.what());
      r.clear();
      continue;
    }
    // A host that keeps answering nothing is a printer that does not answer.
    if (r.empty() && ++vazias >= kRespostasVaziasAntesDePerguntar) {
      vazias = 0;
      if (DoExibeMsg(opmYesNo, "Impressora não responde.\r\nDeseja continuar ?") != mrYes)
        throw EVURuTEFDECF("Impressora não responde: OnInfoECF( " + NomeInfoECF(Operacao) + ") sem retorno");
    }
  }
  TEF().GravaLog("    Ret: " + r);
  return r;
}

Currency TVURuTEFD::InfoECFAsCurrency(TVURuTEFDInfoECF Operacao, bool ZeroSeIlegivel) {
  Currency v;
  if (OnInfoECFValor) {
    TEF().GravaLog("InfoECF: " + NomeInfoECF(Operacao));
    for (;;) {
      try {
        OnInfoECFValor(Operacao, v);
        break;
      } catch (const std::exception& e) {
        TEF().GravaLog(TEF().Name + "   Erro: " + e.what());
        if (DoExibeMsg(opmYesNo, "Impressora não responde.\r\nDeseja continuar ?") != mrYes)
          throw EVURuTEFDECF(e.what());
      }
    }
    TEF().GravaLog("    Ret: " + FormatFloat("0.00", DoubleDeCurrency(v)));
    return v;
  }
  if (LerDinheiroDigitos(Trim(InfoECFAsString(Operacao)), ",.", v)) return CurrencyDinheiro(DoubleDeCurrency(v));
  if (ZeroSeIlegivel) return {};
  throw EVURuTEFDErro("Erro na conversão do Valor Retornado de: OnInfoECF( " + NomeInfoECF(Operacao) + ")");
}

int TVURuTEFD::ComandarECF(TVURuTEFDOperacaoECF Operacao) {
  const std::string nome = NomeOperacaoECF(Operacao);
  TEF().GravaLog(TEF().Name + " ComandarECF: Oper: " + nome);
  int r = -1;
  OnComandaECF(Operacao, &Resp(), r);
  if (r <= 0) {
    const std::string msg = r == 0 ? "Erro ao executar Operação: [" + nome + "]"
                                   : "Operação [" + nome + "] não tratada em \"OnComandaECF\"";
    TEF().GravaLog(msg);
    throw EVURuTEFDECF(msg);
  }
  return r;
}

namespace {
// 0 failed, negative not handled: both are printer errors for the caller.
int ConfereRetorno(TVURuTEFDClass& t, int r, const std::string& Erro, const std::string& NaoTratado) {
  if (r > 0) return r;
  const std::string& msg = r == 0 ? Erro : NaoTratado;
  t.GravaLog(msg);
  throw EVURuTEFDECF(msg);
}
}  // namespace

int TVURuTEFD::ECFPagamento(const std::string& Indice, double Valor) {
  TEF().GravaLog(TEF().Name + " ECFPagamento: Indice: " + Indice + " Valor: " + FormatFloat("0.00", Valor));
  int r = -1;
  if (OnComandaECFPagamento) OnComandaECFPagamento(Indice, Valor, r);
  return ConfereRetorno(TEF(), r, "Erro ao executar \"OnComandaECFPagamento\"", "\"OnComandaECFPagamento\" não tratada");
}

int TVURuTEFD::ECFAbreVinculado(const std::string& COO, const std::string& Indice, double Valor) {
  TEF().GravaLog(TEF().Name + " ECFAbreVinculado: COO: " + COO + " Indice: " + Indice +
                 " Valor: " + FormatFloat("0.00", Valor));
  int r = -1;
  OnComandaECFAbreVinculado(COO, Indice, Valor, r);
  return ConfereRetorno(TEF(), r, "Erro ao executar \"OnComandaECFAbreVinculado\"",
                        "\"OnComandaECFAbreVinculado\" não tratado");
}

int TVURuTEFD::ECFImprimeVia(TVURuTEFDTipoRelatorio TipoRelatorio, int Via, const TStringList& ImagemComprovante) {
  TEF().GravaLog(TEF().Name + " ECFImprimeVia: " + NomeTipoRelatorio(TipoRelatorio) + " Via: " + std::to_string(Via));
  int r = -1;
  OnComandaECFImprimeVia(TipoRelatorio, Via, ImagemComprovante, r);
  return ConfereRetorno(TEF(), r, "Erro ao executar \"OnComandaECFImprimeVia\"", "\"OnComandaECFImprimeVia\" não tratado");
}

int TVURuTEFD::ECFSubtotaliza(double DescAcres) {
  TEF().GravaLog(TEF().Name + " ECFSubtotaliza: DescAcres: " + FormatFloat("0.00", DescAcres));
  if (!OnComandaECFSubtotaliza) return ComandarECF(opeSubTotalizaCupom);
  int r = -1;
  OnComandaECFSubtotaliza(DescAcres, r);
  ConfereRetorno(TEF(), r, "Erro ao executar \"OnComandaECFSubtotaliza\"", "\"OnComandaECFSubtotaliza\" não tratada");
  return ComandarECF(opeImprimePagamentos);
}

// ---- Messages, focus and input

TModalResult TVURuTEFD::DoExibeMsg(TVURuTEFDOperacaoMensagem Operacao, const std::string& Mensagem,
                                   bool ManterTempoMinimo) {
  TEF().GravaLog(TEF().Name + " DoExibeMsg: Oper: " + NomeOperacaoMensagem(Operacao) + " Mensagem: " + Mensagem);
  const bool cliente = Operacao == opmExibirMsgCliente;
  TDateTime& inicio = cliente ? fTempoInicialMsgCliente : fTempoInicialMsgOperador;
  if (inicio > 0) AguardarTempoMinimoDeExibicao(inicio);
  if (Operacao == opmOK || Operacao == opmYesNo || Operacao == opmDestaqueVia) RestaurarFocoAplicacao();
  const bool reBloquear = (Operacao == opmOK || Operacao == opmYesNo) && fTecladoBloqueado;
  if (reBloquear) BloquearMouseTeclado(false);
  TModalResult r = 0;
  try {
    OnExibeMsg(Operacao, Mensagem, r);
  } catch (...) {
    if (reBloquear) BloquearMouseTeclado(true);
    throw;
  }
  if (reBloquear) BloquearMouseTeclado(true);
  inicio = ManterTempoMinimo ? Now() : 0;
  return r;
}

void TVURuTEFD::DoExibeQRCode(const std::string& Dados) {
  if (OnExibeQRCode)
    OnExibeQRCode(Dados);
  else
    DoExibeMsg(opmExibirMsgCliente, "QRCODE=" + Dados);
}

void TVURuTEFD::AguardarTempoMinimoDeExibicao(TDateTime Inicio) {
  for (;;) {
    const int passados = static_cast<int>((Now() - Inicio) * 86400.0);
    if (passados >= EsperaMinimaMensagemFinal) break;
    TEF().GravaLog(TEF().Name + " AguardarTempoMinimoDeExibicao: " + std::to_string(passados) + " segundos");
    bool ignorado = false;
    if (OnAguardaResp) OnAguardaResp("TempoMinimoMensagemFinal", passados, ignorado);
    std::this_thread::sleep_for(std::chrono::milliseconds(fEsperaSleep));
  }
}

void TVURuTEFD::BloquearMouseTeclado(bool Bloqueia) {
  fTecladoBloqueado = Bloqueia;
  TEF().GravaLog(std::string("BloquearMouseTeclado: ") + (Bloqueia ? "SIM" : "NAO"));
  bool tratado = false;
  if (OnBloqueiaMouseTeclado) OnBloqueiaMouseTeclado(Bloqueia, tratado);
  if (!Bloqueia) LimparTeclado();
  if (tratado) return;
  // A Linux desktop has no system-wide input block; the host's event is the way.
  CarregarBloqueioEntrada();
  if (TBloqueioEntrada f = BloqueioEntrada()) f(Bloqueia ? 1 : 0);
}

void TVURuTEFD::LimparTeclado() {
  bool tratado = false;
  if (OnLimpaTeclado) OnLimpaTeclado(tratado);
  // Without a host handler there is no application queue of ours to empty.
}

void TVURuTEFD::RestaurarFocoAplicacao() {
  bool tratado = false;
  if (OnRestauraFocoAplicacao) OnRestauraFocoAplicacao(tratado);
  // Bringing a window forward is the host's (it owns the windows).
}
