// The V&SPague back end: connection, the exchange with its retries, the four
// services, the collection dialogue and the operations.
#include "VURuTEFDVeSPague.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "VURuPlataforma.h"
#include "VURuTEFD.h"
#include "VURuUtilArquivos.h"
#include "VURuDinheiro.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

// Released while the host's dialog runs, blocked again afterwards.
class TLiberaTeclado {
 public:
  explicit TLiberaTeclado(TVURuTEFD& Dono) : fDono(Dono) { fDono.BloquearMouseTeclado(false); }
  ~TLiberaTeclado() {
    try {
      fDono.BloquearMouseTeclado(true);
    } catch (...) {
    }
  }

 private:
  TVURuTEFD& fDono;
};

bool ComparaSemCaixa(const std::string& a, const std::string& b) { return AnsiUpperCase(a) < AnsiUpperCase(b); }

}  // namespace

TVURuTEFDVeSPague::TVURuTEFDVeSPague(TComponent* AOwner) : TVURuTEFDClass(AOwner) {
  SetArqReq("");
  SetArqResp("");
  SetArqSTS("");
  SetArqTemp("");
  SetGPExeName("");
  TrocarResp(new TVURuTEFDRespVeSPague());
  SetTipo(gpVeSPague);
  Name = "VeSPague";
}

TVURuTEFDVeSPague::~TVURuTEFDVeSPague() {
  if (fSocket) fSocket->CloseSocket();
}

void TVURuTEFDVeSPague::SetNumVias(int) { TVURuTEFDClass::SetNumVias(2); }

void TVURuTEFDVeSPague::SetTimeOut(int Value) {
  if (Value == fTimeOut) return;
  if (Value < 100) throw EVURuTEFDErro("Valor mínimo deve ser 100");
  fTimeOut = Value;
}

void TVURuTEFDVeSPague::Pausa(int Ms) {
  if (Ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(Ms));
}

std::string TVURuTEFDVeSPague::ErroSocket(const std::string& Titulo, int Erro) const {
  return Titulo + "\r\nEndereço: " + EnderecoIP + "\r\nPorta: " + Porta + "\r\nErro: " + std::to_string(Erro) + "-" +
         (fSocket ? fSocket->LastErrorDesc() : std::string());
}

// ---- Connection

int TVURuTEFDVeSPague::ConectarSocket() {
  if (!fSocket) fSocket = std::make_unique<TVURuTEFSocketCliente>();
  fSocket->CloseSocket();
  fSocket->Connect(EnderecoIP, Porta);
  return fSocket->LastError();
}

int TVURuTEFDVeSPague::FecharSocket() {
  if (!fSocket) return 0;
  fSocket->CloseSocket();
  return fSocket->LastError();
}

void TVURuTEFDVeSPague::Inicializar() {
  if (Inicializado()) return;
  if (!OnExibeMenu) throw EVURuTEFDErro("Evento \"OnExibeMenu\" não programado");
  if (!OnObtemCampo) throw EVURuTEFDErro("Evento \"OnObtemCampo\" não programado");
  int err = ConectarSocket();
  if (err == TVURuTEFSocketCliente::ErroConexaoRecusada && AutoAtivarGP && !GPExeName().empty() &&
      !GPExeParams.empty()) {
    AtivarGP();
    for (int i = 0; i < 10 && err == TVURuTEFSocketCliente::ErroConexaoRecusada; ++i) {
      Pausa(PausaReconexao);
      GravaLog("Tentativa de conexão " + std::to_string(i));
      FecharSocket();
      err = ConectarSocket();
    }
  }
  if (err != 0) throw EVURuTEFDErro(ErroSocket("Erro ao conectar no V&SPague", err));
  GravaLog(Name + " Inicializado VeSPague");
  ServicoIniciar();
  VerificarTransacoesPendentesClass(true);
  MarcarInicializado(true);
}

void TVURuTEFDVeSPague::DesInicializar() {
  FecharSocket();
  TVURuTEFDClass::DesInicializar();
}

void TVURuTEFDVeSPague::AtivarGP() {
  if (GPExeName().empty()) throw EVURuTEFDErro("Linha de comando de execuçao do V&SPague Cliente não definida");
  if (GPExeParams.empty())
    throw EVURuTEFDErro(
        "Parametros de Execução para o V&SPague Cliente não informados\r\nEspecifique: IPSerividor Porta  "
        "Exemplo:\r\n192.168.0.1 65432");
  GravaLog("Ativando V&SPague Client: " + GPExeName() + " " + GPExeParams);
  // Started apart (no shell): the parameters are the client's own arguments.
  ExecutarComando(GPExeName(), GPExeParams, false, SW_SHOWNORMAL);
  Pausa(PausaAtivacao);
  Dono().RestaurarFocoAplicacao();
}

void TVURuTEFDVeSPague::VerificaAtivo() {
  if (!Inicializado())
    Inicializar();
  else
    TVURuTEFDClass::VerificaAtivo();
}

void TVURuTEFDVeSPague::VerificarTransacoesPendentesClass(bool) {
  // A host that keeps its own record of each payment settles the backups by it
  // (a window of its own must not undo what a closing still holds).
  if (Dono().OnDestinoPendente) {
    ResolverPendentesPeloHost();
    return;
  }
  std::string e;
  try {
    e = Dono().EstadoECF();
  } catch (...) {
    e = "O";
  }
  if (e == "N" || e == "O" || e == "P" || e == "V") {
    if (ExisteArquivoMascara(Dono().PathBackup() + "/VURu_" + Name + "_*.tef")) {
      Dono().DoExibeMsg(opmOK,
                        "Há pelo menos uma transação PENDENTE.\r\nFavor realizar o DESFAZIMENTO no menu "
                        "Administrativo -> pedende.\r\nCancelar o cupom fiscal!");
      CancelarTransacoesPendentesClass();
    }
  } else {
    ConfirmarPendentesNaInicializacao();
  }
}

// ---- One exchange

void TVURuTEFDVeSPague::Enviar() {
  for (int tentativa = 1;; ++tentativa) {
    GravaLog("TRANSMITINDO ->\r\n" + fReqVS.FrameParaLog());
    fSocket->SendString(fReqVS.FrameEnvio());
    const int err = fSocket->LastError();
    GravaLog("  TRANSMITIDO, (" + std::to_string(err) + ") " + fSocket->LastErrorDesc() + "\r\n");
    if (err == 0) return;
    // The client was restarted or dropped us: one new connection, one more send.
    if (tentativa == 1 &&
        (err == TVURuTEFSocketCliente::ErroConexaoReiniciada || err == TVURuTEFSocketCliente::ErroNaoConectado)) {
      GravaLog("** Tentando Re-conexao");
      FecharSocket();
      Pausa(PausaReconexao);
      ConectarSocket();
      continue;
    }
    throw EVURuTEFDErro(ErroSocket("Erro ao Transmitir Comando para V&SPague", err));
  }
}

void TVURuTEFDVeSPague::TransmitirReceber() {
  if (!fSocket) throw EVURuTEFDErro("TEF " + Name + " não inicializado");
  fRespVS.Clear();
  Enviar();
  for (;;) {
    GravaLog("Aguardando Resposta do V&SPague");
    const AnsiString dados = fSocket->RecvTerminated(fTimeOut, fTerminador);
    const int err = fSocket->LastError();
    if (err == 0) {
      GravaLog("<- RECEBIDO\r\n" + BytesAnsiParaTexto(dados));
      fRespVS.SetFrameEnvio(dados);
      if (fRespVS.Retorno() == 2) {
        // The client expects another number: the same request under it.
        fReqVS.SetSequencial(fRespVS.Sequencial());
        Enviar();
        continue;
      }
      AvaliarRetorno();
      return;
    }
    GravaLog("<- ERRO, (" + std::to_string(err) + ") " + fSocket->LastErrorDesc());
    if (err != TVURuTEFSocketCliente::ErroTempoEsgotado)
      throw EVURuTEFDErro(ErroSocket("Erro ao Receber resposta do V&SPague", err));
    bool interromper = false;
    if (Dono().OnAguardaResp) Dono().OnAguardaResp("23", 0, interromper);
    if (interromper) {
      GravaLog("** Interrompido pelo usuário **");
      const int seq = fReqVS.Sequencial();
      fReqVS.Clear();
      fReqVS.SetIsColeta(true);
      fReqVS.SetSequencial(seq + 1);
      fReqVS.SetRetorno(9);
      Enviar();
    }
  }
}

void TVURuTEFDVeSPague::AvaliarRetorno() {
  const int ret = fRespVS.Retorno();
  if (ret == 0 || ret == 1 || ret == 3 || ret == 9) return;
  std::string msg = fRespVS.GetParamString(fRespVS.IsColeta() ? "automacao_coleta_mensagem" : "mensagem");
  if (msg.empty()) {
    if (ret == 2) msg = "Sequencial Inválido";
    else if (ret == 5) msg = "Parâmetros insuficientes ou inválidos";
    else if (ret == 8) msg = "Tempo limite de espera excedido";
  }
  if (!msg.empty()) throw EVURuTEFDSTSInvalido(msg);
}

// ---- Services

void TVURuTEFDVeSPague::ServicoIniciar() {
  for (int vez = 1;; ++vez) {
    if (vez > kRepeticoesServico)
      throw EVURuTEFDErro("O V&SPague não aceitou o início do atendimento após " +
                          std::to_string(kRepeticoesServico) +
                          " tentativas.\r\nVerifique o V&SPague Cliente e tente novamente.");
    fReqVS.SetServico("iniciar");
    fReqVS.AddParamString("aplicacao", Aplicacao);
    fReqVS.AddParamString("versao", AplicacaoVersao);
    TransmitirReceber();
    if (fRespVS.Sequencial() < fReqVS.Sequencial()) fReqVS.SetSequencial(fRespVS.Sequencial());
    if (fRespVS.Retorno() == 1 && fRespVS.Servico() == fReqVS.Servico()) return;
  }
}

void TVURuTEFDVeSPague::ServicoFinalizar() {
  fReqVS.SetServico("finalizar");
  TransmitirReceber();
  if (fRespVS.Sequencial() < fReqVS.Sequencial()) fReqVS.SetSequencial(fRespVS.Sequencial());
}

int TVURuTEFDVeSPague::ServicoExecutar(const std::string& Transacao, const std::string& Header,
                                       const std::string& LinhaExtra, std::string Documento, double Valor) {
  if (AguardandoResposta()) throw EVURuTEFDErro("Requisição anterior não concluida");
  fCancelandoTransacao = UpperCase(Transacao) == "ADMINISTRACAO CANCELAR";
  ServicoIniciar();
  fReqVS.SetServico("executar");
  fReqVS.AddParamString("transacao", Transacao);
  if (Valor > 0) fReqVS.AddParamDouble("transacao_valor", Valor);
  if (!TransacaoOpcao.empty()) fReqVS.AddParamString("transacao_opcao", TransacaoOpcao);
  fReqVS.AddParamInteger("transacao_valor_ajuste", 0);
  if (!LinhaExtra.empty()) fReqVS.Params().Add(LinhaExtra);
  TransmitirReceber();
  const int ret = fRespVS.Retorno();
  TVURuTEFDResp& r = Resp();
  r.Clear();
  if (ret >= 2) return ret;
  if (Documento.empty()) Documento = std::to_string(IDSeq);
  const int seq = fReqVS.Sequencial();
  r.Conteudo().GravaInformacao(899, 100, Header);
  r.Conteudo().GravaInformacao(899, 101, std::to_string(seq));
  r.Conteudo().GravaInformacao(899, 102, Documento);
  r.Conteudo().GravaInformacao(899, 103, std::to_string(std::llround(Valor * 100)));
  r.Conteudo().GravaInformacao(27, 0, Transacao + "|" + std::to_string(seq));
  r.TipoGP = gpVeSPague;
  Req().Clear();
  Req().SetHeader(Header);
  Req().SetID(seq);
  Req().SetDocumentoVinculado(Documento);
  Req().SetValorTotal(Valor);
  return ret;
}

int TVURuTEFDVeSPague::AguardarResposta() {
  MarcarAguardandoResposta(true);
  Dono().BloquearMouseTeclado(true);
  struct TFim {
    TVURuTEFDVeSPague& b;
    ~TFim() {
      try {
        b.Dono().BloquearMouseTeclado(false);
      } catch (...) {
      }
      b.MarcarAguardandoResposta(false);
    }
  } fim{*this};
  int ret = fRespVS.Retorno();
  if (fRespVS.IsColeta()) {
    ColetarDados();
    ret = fRespVS.Retorno();
  }
  if (ret >= 2) return ret;
  TVURuTEFDRespVeSPague& r = RespVeSPague();
  r.Conteudo().GravaInformacao(899, 101, std::to_string(fRespVS.Sequencial()));
  AplicarRespostaVeSPague(fRespVS, ret, r);
  return ret;
}

void TVURuTEFDVeSPague::ColetarDados() {
  const int seqEntrada = fReqVS.Sequencial();
  TStringList respostas;
  bool cancelamentoConfirmado = false;
  auto resposta = [&respostas](int n) { return respostas.Values(std::to_string(n)); };
  struct TFim {
    TVURuTEFDVeSPagueCmd& req;
    int seq;
    ~TFim() {
      req.Clear();
      req.SetIsColeta(false);
      req.SetSequencial(seq);
    }
  } fim{fReqVS, seqEntrada};

  while (fRespVS.IsColeta() && fRespVS.Retorno() == 0) {
    bool cancelar = false;
    std::string valor;
    std::string mensagem = fRespVS.GetParamString("automacao_coleta_mensagem");
    const std::string mascara = fRespVS.GetParamString("automacao_coleta_mascara");
    const std::string tipoTexto = fRespVS.GetParamString("automacao_coleta_tipo");
    const char tipo = tipoTexto.empty() ? ' ' : tipoTexto[0];
    TStringList opcoes, memo;
    fRespVS.GetParamStrings("automacao_coleta_opcao", opcoes);
    fRespVS.GetParamStrings("automacao_coleta_video_mensagem", memo);

    if (fCancelandoTransacao && !cancelamentoConfirmado &&
        UpperCase(mensagem).find("SOLICITANDO") != std::string::npos) {
      cancelamentoConfirmado = true;
      if (Dono().DoExibeMsg(opmYesNo, "Data da Venda: " + resposta(3) + "\r\nValor da Venda: " + resposta(5) +
                                          "\r\nDocto: " + resposta(4) +
                                          "\r\n\r\nConfirma o cancelamento desta transação?") == mrNo) {
        mensagem.clear();
        cancelar = true;
      } else {
        SalvarArquivoBackup = false;
      }
    }

    if (opcoes.Count() == 0 && tipo == ' ') {
      if (!mensagem.empty()) Dono().DoExibeMsg(opmExibirMsgOperador, mensagem);
    } else if (opcoes.Count() == 0) {
      bool digitado = false;
      {
        TLiberaTeclado livre(Dono());
        OnObtemCampo(mensagem, mascara, tipo, valor, digitado);
      }
      cancelar = !digitado;
    } else if (opcoes.Count() == 1) {
      valor = opcoes[0];
    } else if (opcoes.Count() == 2 && opcoes[0] == "Sim" && opcoes[1] == "Não") {
      const TModalResult r = Dono().DoExibeMsg(opmYesNo, mensagem);
      if (r == mrYes)
        valor = "Sim";
      else if (r == mrNo)
        valor = "Não";
      else
        cancelar = true;
    } else {
      int item = -1;
      {
        TLiberaTeclado livre(Dono());
        OnExibeMenu(mensagem, opcoes, memo, item);
      }
      if (item < 0 || item >= opcoes.Count())
        cancelar = true;
      else
        valor = opcoes[item];
    }

    const int seq = fRespVS.Sequencial();
    fReqVS.Clear();
    fReqVS.SetIsColeta(true);
    fReqVS.SetSequencial(seq);
    if (!valor.empty()) {
      if (tipo == 'N')
        fReqVS.AddParamDouble("automacao_coleta_informacao", StrToFloatDef(valor, 0));
      else
        fReqVS.AddParamString("automacao_coleta_informacao", valor);
      respostas.Add(std::to_string(seq) + "=" + valor);
    }

    if (fCancelandoTransacao && !cancelamentoConfirmado && UpperCase(mensagem) == "VALOR CANCELAMENTO") {
      cancelamentoConfirmado = true;
      if (Dono().DoExibeMsg(opmYesNo, "Data da Venda: " + resposta(3) + "\r\nValor da Venda: " + resposta(5) +
                                          "\r\nValor a Cancelar: " + resposta(7) + "\r\nDocto: " + resposta(4) +
                                          "\r\n\r\nConfirma o cancelamento desta transação?") == mrNo)
        cancelar = true;
      else
        SalvarArquivoBackup = false;
    }

    fReqVS.SetRetorno(cancelar ? 9 : 0);
    TransmitirReceber();
  }
}

void TVURuTEFDVeSPague::EncerrarDialogo(bool Pendencia) {
  const int retornoInicial = fRespVS.Retorno();
  if (fRespVS.IsColeta() && fRespVS.Retorno() == 0) ColetarDados();
  const std::string mensagem =
      fRespVS.GetParamString(fRespVS.IsColeta() ? "automacao_coleta_mensagem" : "mensagem");
  bool encerrado = false;
  for (int vez = 1; vez <= kRepeticoesServico && !encerrado; ++vez) {
    try {
      ServicoFinalizar();
      encerrado = fRespVS.Retorno() == 1;
    } catch (const std::exception& e) {
      // The transaction is settled already; only the dialogue is left open.
      GravaLog(Name + " finalizar: " + e.what());
    }
  }
  if (!encerrado)
    Dono().DoExibeMsg(opmOK, "O V&SPague não encerrou o atendimento após " + std::to_string(kRepeticoesServico) +
                                 " tentativas.\r\nVerifique o V&SPague Cliente.");
  if (!mensagem.empty()) Dono().DoExibeMsg(opmOK, mensagem);
  if (Pendencia && retornoInicial == 9) throw EVURuTEFDErro("A operação de desfazimento será reiniciada.");
}

void TVURuTEFDVeSPague::FinalizarRequisicao() { EncerrarDialogo(false); }

std::string TVURuTEFDVeSPague::LinhaNSU(const std::string& NSU) const {
  if (NSU.empty()) return {};
  TVURuTEFDVeSPagueCmd c;
  c.AddParamString("transacao_nsu", Trim(NSU));
  return c.Params()[0];
}

void TVURuTEFDVeSPague::TratarPendencia(const std::string& NSU, double Valor) {
  if (TemPendencias) TransacaoOpcao = "Confirmar";
  if (ServicoExecutar(TransacaoPendente, "ADM", LinhaNSU(NSU), "", Valor) == 0) AguardarResposta();
  if (TemPendencias) {
    TemPendencias = false;
    FinalizarPendencia();
  } else {
    ProcessarResposta();
  }
}

// ---- Processing the answers

void TVURuTEFDVeSPague::ProcessarResposta() {
  ExigirRequisicaoIniciada();
  GravaLog(Name + " ProcessarResposta: " + Req().Header());
  TVURuTEFD& d = Dono();
  d.SetEstadoResp(respProcessando);
  TVURuTEFDResp& r = Resp();
  if (r.QtdLinhasComprovante <= 0) {
    if (!r.TextoEspecialOperador.empty()) d.DoExibeMsg(opmOK, r.TextoEspecialOperador);
    FinalizarRequisicao();
    return;
  }
  TVURuTEFDRespostasPendentes& pendentes = d.RespostasPendentes();
  try {
    auto* copia = new TVURuTEFDRespVeSPague();
    copia->Assign(r);
    pendentes.Add(copia);
    if (fCancelandoTransacao) {
      const std::string rede = r.Rede, nsu = r.NSU, fin = r.Finalizacao, doc = r.DocumentoVinculado;
      CNF(rede, nsu, fin, doc);
    }
    try {
      ImprimirRelatorio();
    } catch (...) {
      SalvarArquivoBackup = true;
      throw;
    }
    SalvarArquivoBackup = true;
    if (d.OnDepoisConfirmarTransacoes) d.OnDepoisConfirmarTransacoes(&pendentes);
  } catch (...) {
    pendentes.Clear();
    throw;
  }
  pendentes.Clear();
}

bool TVURuTEFDVeSPague::ProcessarRespostaPagamento(const std::string& IndiceFPG_ECF, double Valor) {
  TVURuTEFD& d = Dono();
  TVURuTEFDRespostasPendentes& pendentes = d.RespostasPendentes();
  Resp().SetIndiceFPG_ECF(IndiceFPG_ECF);
  CopiarRespostaAprovada();
  auto* p = new TVURuTEFDRespVeSPague();
  p->Assign(d.Resp());
  pendentes.Add(p);
  // Against what the request asked: Valor is the client's own amount here.
  ConferirValorAprovado(Req().ValorTotal());
  if (d.AutoEfetuarPagamento()) {
    bool ok = false;
    while (!ok) {
      try {
        d.ECFPagamento(IndiceFPG_ECF, Valor);
        pendentes.SaldoAPagar = ArredondarDinheiro(pendentes.SaldoAPagar - Valor);
        p->SetOrdemPagamento(pendentes.Count() + 1);
        ok = true;
      } catch (const EVURuTEFDECF&) {
        if (d.DoExibeMsg(opmYesNo, "Impressora não responde\r\nDeseja imprimir novamente ?") != mrYes) {
          try {
            d.ComandarECF(opeCancelaCupom);
          } catch (...) {
          }
          break;
        }
      }
    }
    if (!ok) {
      // Undone at the client: the card was not charged, and the caller must not
      // count it as paid.
      d.CancelarTransacoesPendentes();
      return false;
    }
  }
  if (pendentes.SaldoRestante() <= 0 && d.AutoFinalizarCupom()) {
    d.FinalizarCupom(false);
    d.ImprimirTransacoesPendentes();
  }
  return true;
}

// ---- Operations

void TVURuTEFDVeSPague::ATV() {
  ServicoIniciar();
  ServicoFinalizar();
}

bool TVURuTEFDVeSPague::ADM() {
  struct TFim {
    TVURuTEFDVeSPague& b;
    ~TFim() {
      b.fReqVS.Clear();
      b.fRespVS.Clear();
    }
  } fim{*this};
  std::string transacao = Trim(TransacaoADM);
  if (transacao.empty()) {
    ServicoIniciar();
    fReqVS.SetServico("consultar");
    TransmitirReceber();
    if (fRespVS.Retorno() == 1) {
      TStringList lista, opcoes;
      fRespVS.GetParamStrings("mensagem", lista);
      // Card and cheque transactions have operations of their own.
      for (const std::string& o : lista)
        if (std::string("Cartao|Cheque").find(o.substr(0, 6)) == std::string::npos) opcoes.Add(o);
      if (opcoes.Count() > 0) {
        std::sort(opcoes.begin(), opcoes.end(), ComparaSemCaixa);
        int item = -1;
        TStringList memo;
        {
          TLiberaTeclado livre(Dono());
          OnExibeMenu("Escolha a Transação", opcoes, memo, item);
        }
        if (item >= 0 && item < opcoes.Count()) transacao = opcoes[item];
      }
    }
  }
  if (transacao.empty()) return true;
  int ret = ServicoExecutar(transacao, "ADM", "", "", 0);
  if (ret < 2) ret = AguardarResposta();
  const bool resultado = ret < 2;
  ProcessarResposta();
  return resultado;
}

bool TVURuTEFDVeSPague::CRT(double Valor, const std::string& IndiceFPG_ECF, const std::string& DocumentoVinculado,
                            int) {
  ValidarValorPagamento(Valor);
  int ret = ServicoExecutar(TransacaoCRT, "CRT", "", DocumentoVinculado, Valor);
  if (ret == 0) ret = AguardarResposta();
  return ConcluirPagamento(ret, IndiceFPG_ECF);
}

bool TVURuTEFDVeSPague::CHQ(double Valor, const std::string& IndiceFPG_ECF, const std::string& DocumentoVinculado,
                            const std::string&, char, const std::string&, TDateTime, const std::string&,
                            const std::string&, const std::string&, const std::string&, const std::string&,
                            const std::string&, const std::string&, const std::string&) {
  ValidarValorPagamento(Valor);
  int ret = ServicoExecutar(TransacaoCHQ, "CHQ", "", DocumentoVinculado, Valor);
  if (ret == 0) ret = AguardarResposta();
  return ConcluirPagamento(ret, IndiceFPG_ECF);
}

bool TVURuTEFDVeSPague::ConcluirPagamento(int Retorno, const std::string& IndiceFPG_ECF) {
  if (Retorno > 1) {
    FinalizarRequisicao();
    return false;
  }
  TVURuTEFDRespVeSPague& r = RespVeSPague();
  // Without the amount the client charged there is nothing to register.
  if (!r.ValorInformado())
    RecusarPagamentoSemValor(r.Rede, r.NSU, r.Finalizacao, "", fRespVS.GetParamString("mensagem"));
  // The amount registered is the one the client charged.
  return ProcessarRespostaPagamento(IndiceFPG_ECF, r.ValorTotal);
}

bool TVURuTEFDVeSPague::CNC() {
  const TVURuTEFDResp& r = Resp();
  const std::string rede = r.Rede, nsu = r.NSU, autorizacao = r.CodigoAutorizacaoTransacao;
  const TDateTime quando = r.DataHoraTransacaoComprovante;
  const double valor = r.ValorTotal;
  return CNC(rede, nsu, quando, valor, autorizacao);
}

bool TVURuTEFDVeSPague::CNC(const std::string&, const std::string& NSU, TDateTime, double Valor,
                            const std::string&) {
  int ret = ServicoExecutar(TransacaoCNC, "CNC", LinhaNSU(NSU), "", Valor);
  if (ret == 0) ret = AguardarResposta();
  ProcessarResposta();
  return ret < 2;
}

void TVURuTEFDVeSPague::CNF(const std::string&, const std::string&, const std::string& Finalizacao,
                            const std::string&) {
  if (!Finalizacao.empty()) {
    const std::size_t barra = Finalizacao.find('|');
    const std::string transacao = Finalizacao.substr(0, barra);
    const int numero = barra == std::string::npos ? 0 : StrToIntDef(Finalizacao.substr(barra + 1), 0);
    fReqVS.Clear();
    fReqVS.SetSequencial(numero);
    fReqVS.SetRetorno(0);
    fReqVS.AddParamString("servico", "executar");
    fReqVS.AddParamString("transacao", transacao);
    TransmitirReceber();
  }
  FinalizarRequisicao();
}

void TVURuTEFDVeSPague::NCN(const std::string&, const std::string& NSU, const std::string& Finalizacao, double Valor,
                            const std::string&) {
  if (Finalizacao.empty()) {
    FinalizarRequisicao();
    return;
  }
  try {
    const std::size_t barra = Finalizacao.find('|');
    const std::string transacao = Finalizacao.substr(0, barra);
    const int numero = barra == std::string::npos ? 0 : StrToIntDef(Finalizacao.substr(barra + 1), 0);
    fReqVS.Clear();
    fReqVS.SetSequencial(numero);
    fReqVS.SetRetorno(9);
    fReqVS.AddParamString("servico", "executar");
    fReqVS.AddParamString("transacao", transacao);
    TransmitirReceber();
    FinalizarRequisicao();
  } catch (const std::exception&) {
    // The client still holds the transaction as pending: resolve it instead.
    if (fRespVS.Retorno() != 5) throw;
    TratarPendencia(NSU, Valor);
  }
}
