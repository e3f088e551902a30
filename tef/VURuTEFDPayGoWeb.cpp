// The PayGo Web back end: the operations as transactions of the library driver,
// their data loaded into the response, confirmations, and the start's
// settlement of the backups. The response mapping is in VURuTEFDRespPayGoWeb.cpp.
#include "VURuTEFDPayGoWeb.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "VURuPlataforma.h"
#include "VURuTEFD.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

bool ExisteBackupPGWeb(const std::string& Arquivo) { return !Arquivo.empty() && ::access(Arquivo.c_str(), F_OK) == 0; }

std::string ParametroPGWeb(std::uint16_t Codigo, const std::string& Valor) { return std::to_string(Codigo) + "=" + Valor; }

// "%s" replaced in order.
std::string FormatarPGWeb(std::string Modelo, std::initializer_list<std::string> Valores) {
  std::size_t p = 0;
  for (const std::string& v : Valores) {
    p = Modelo.find("%s", p);
    if (p == std::string::npos) break;
    Modelo.replace(p, 2, v);
    p += v.size();
  }
  return Modelo;
}

bool TemDigitoPGWeb(const std::string& s) {
  for (char c : s)
    if (c >= '0' && c <= '9') return true;
  return false;
}

}  // namespace

std::string CentavosPGWeb(double Valor) {
  // 12.34 * 100 is 1233.9999...: rounded to the hundredth first, then truncated.
  const double centavos = ArredondarPara(Valor * 100.0, -2);
  return std::to_string(static_cast<std::int64_t>(std::trunc(centavos)));
}

int MoedaISOPGWeb(int Moeda) {
  switch (Moeda) {
    case 0: return 986;
    case 1: return 840;
    case 2: return 978;
    default: return Moeda;
  }
}

bool DadoPGWebParaResposta(std::uint16_t iINFO, const std::string& Valor, const std::string& NumeroClaro,
                           std::string& Guardado) {
  switch (iINFO) {
    case PWINFO_CARDEXPDATE:
    case PWINFO_PPPPWD:
    case PWINFO_AUTHMNGTUSER:
    case PWINFO_AUTHTECHUSER:
      return false;
    case PWINFO_CARDFULLPAN: {
      // A number typed hidden came back wholly masked: it stays so.
      if (!TemDigitoPGWeb(Valor)) {
        Guardado = Valor;
        return true;
      }
      const std::string n = FiltrarDigitos(NumeroClaro);
      // The clear number must be this card's: the same last four digits.
      if (n.size() >= 11 && Valor.size() > 4 && n.substr(n.size() - 4) == Valor.substr(Valor.size() - 4)) {
        // The bank's identification (first six) and what the receipt shows (last four).
        Guardado = n.substr(0, 6) + std::string(n.size() - 10, '*') + n.substr(n.size() - 4);
        return true;
      }
      // Without the clear number, what the driver kept (the last four digits).
      Guardado = MascararDadoPGWeb(PWINFO_CARDFULLPAN, Valor);
      return true;
    }
    default:
      Guardado = Valor;
      return true;
  }
}

// ---- Life

TVURuTEFDPayGoWeb::TVURuTEFDPayGoWeb(TComponent* AOwner)
    : TVURuTEFDClass(AOwner), fPGWebAPI(std::make_unique<TVURuTEFPGWebAPI>()) {
  TVURuTEFPGWebAPI& a = *fPGWebAPI;
  a.OnGravarLog = [this](const std::string& Linha, bool& Tratado) {
    GravaLog(Linha);
    Tratado = true;
  };
  a.OnExibeQRCode = [this](const std::string& Dados) { Dono().DoExibeQRCode(Dados); };
  a.OnAvaliarTransacaoPendente = [this](std::uint32_t& Status, const std::string& ReqNum, const std::string& LocRef,
                                        const std::string& ExtRef, const std::string& VirtMerch,
                                        const std::string& AuthSyst) {
    AvaliarTransacaoPendente(Status, ReqNum, LocRef, ExtRef, VirtMerch, AuthSyst);
  };
  TrocarResp(new TVURuTEFDRespPayGoWeb());
  SetTipo(gpPayGoWeb);
  Name = "PayGoWeb";
}

TVURuTEFDPayGoWeb::~TVURuTEFDPayGoWeb() = default;

void TVURuTEFDPayGoWeb::Inicializar() {
  if (Inicializado()) return;
  TVURuTEFD& d = Dono();
  TVURuTEFPGWebAPI& a = *fPGWebAPI;
  a.SetSoftwareHouse(d.Identificacao().SoftwareHouse());
  a.SetNomeAplicacao(d.Identificacao().NomeAplicacao());
  a.SetVersaoAplicacao(d.Identificacao().VersaoAplicacao());
  a.SuportaDesconto = d.SuportaDesconto;
  a.SuportaSaque = d.SuportaSaque;
  a.ImprimeViaClienteReduzida = d.ImprimirViaClienteReduzida;
  a.SetInicializada(true);
  GravaLog(Name + " Inicializado PayGoWeb");
  VerificarTransacoesPendentesClass(true);
  MarcarInicializado(true);
}

void TVURuTEFDPayGoWeb::DesInicializar() {
  fPGWebAPI->SetInicializada(false);
  TVURuTEFDClass::DesInicializar();
}

void TVURuTEFDPayGoWeb::AtivarGP() { throw EVURuTEFDErro("AtivarGP não se aplica a " + Name); }

// ---- One transaction

void TVURuTEFDPayGoWeb::FazerRequisicao(std::uint16_t Operacao, const std::string& AHeader, const TStringList* Extras,
                                        int Moeda, const std::string& Documento, double Valor) {
  const std::uint8_t oper = static_cast<std::uint8_t>(Operacao & 0xFF);
  GravaLog("FazerRequisicao: Oper:" + PWOPERParaString(oper) + ", Header:" + AHeader + ", Valor:" +
           FormatFloat("0.00", Valor) + ", Documento:" + Documento);
  if ((AHeader == "CRT" || AHeader == "CHQ") && Dono().MultiplosCartoes()) ConfirmarTransacoesAnteriores();

  TVURuTEFDReq& req = Req();
  req.Clear();
  req.SetHeader(AHeader);
  req.SetDocumentoVinculado(Documento);
  req.SetValorTotal(Valor);

  TStringList parametros;
  if (Valor > 0) {
    parametros.Add(ParametroPGWeb(PWINFO_CURREXP, "2"));
    parametros.Add(ParametroPGWeb(PWINFO_TOTAMNT, CentavosPGWeb(Valor)));
    parametros.Add(ParametroPGWeb(PWINFO_CURRENCY, std::to_string(MoedaISOPGWeb(Moeda))));
  }
  if (!Trim(Documento).empty()) parametros.Add(ParametroPGWeb(PWINFO_FISCALREF, Trim(Documento)));
  if (Extras)
    for (const std::string& l : *Extras) parametros.Add(l);
  fPGWebAPI->IniciarTransacao(oper, &parametros);

  TVURuTEFDResp& r = Resp();
  r.Clear();
  ++IDSeq;
  r.Conteudo().GravaInformacao(899, 100, AHeader);
  r.Conteudo().GravaInformacao(899, 101, std::to_string(IDSeq));
  r.Conteudo().GravaInformacao(899, 102, Trim(Documento).empty() ? std::to_string(IDSeq) : Documento);
  r.TipoGP = Tipo();
}

bool TVURuTEFDPayGoWeb::ExecutarRequisicao() {
  bool ok = false;
  try {
    ok = fPGWebAPI->ExecutarTransacao();
  } catch (...) {
    try {
      CarregarResposta();
    } catch (...) {
    }
    throw;
  }
  CarregarResposta();
  return ok;
}

void TVURuTEFDPayGoWeb::CarregarResposta() {
  TVURuTEFPGWebAPI& a = *fPGWebAPI;
  TVURuTEFPGWebAPIParametros& dados = a.DadosDaTransacao();
  if (dados.Count() == 0) a.ObterDadosDaTransacao();
  TVURuTEFDResp& r = Resp();
  for (int i = 0; i < dados.Count(); ++i) {
    const std::string nome = dados.Names(i);
    if (nome.empty() || !SoDigitos(nome)) continue;
    std::int64_t codigo = 0;
    if (!TryStrToInt64(nome, codigo) || codigo < 0 || codigo > 0xFFFF) continue;
    const std::string valor = dados.ValueFromIndex(i);
    std::string claro;
    if (codigo == PWINFO_CARDFULLPAN && TemDigitoPGWeb(valor)) {
      // The driver keeps only the last four digits; the first six come from the
      // library itself, and only the masked form is ever written down.
      try {
        claro = a.ObterInfo(PWINFO_CARDFULLPAN);
      } catch (const std::exception&) {
      }
    }
    std::string guardado;
    if (!DadoPGWebParaResposta(static_cast<std::uint16_t>(codigo), valor, claro, guardado)) continue;
    r.Conteudo().GravaInformacao(static_cast<int>(codigo), 0, guardado);
  }
  r.ConteudoToProperty();
}

// ---- Operations

void TVURuTEFDPayGoWeb::ATV() {
  FazerRequisicao(OperacaoATV, "ATV");
  if (ExecutarRequisicao()) ProcessarResposta();
}

bool TVURuTEFDPayGoWeb::ADM() {
  FazerRequisicao(OperacaoADM, "ADM");
  const bool ok = ExecutarRequisicao();
  if (ok) ProcessarResposta();
  return ok;
}

bool TVURuTEFDPayGoWeb::CRT(double Valor, const std::string& IndiceFPG_ECF, const std::string& DocumentoVinculado,
                            int Moeda) {
  // A value of 0 leaves the amount to the library, which asks for it.
  if (Valor != 0) ValidarValorPagamento(Valor);
  FazerRequisicao(OperacaoCRT, "CRT", nullptr, Moeda, DocumentoVinculado, Valor);
  if (!ExecutarRequisicao()) return false;
  return ProcessarRespostaPagamento(IndiceFPG_ECF, Valor);
}

bool TVURuTEFDPayGoWeb::CHQ(double Valor, const std::string& IndiceFPG_ECF, const std::string& DocumentoVinculado,
                            const std::string&, char, const std::string&, TDateTime, const std::string&,
                            const std::string&, const std::string&, const std::string&, const std::string&,
                            const std::string&, const std::string&, const std::string&) {
  // The library reads the cheque itself: the fields the host has are not used.
  if (Valor != 0) ValidarValorPagamento(Valor);
  FazerRequisicao(OperacaoCHQ, "CHQ", nullptr, 0, DocumentoVinculado, Valor);
  if (!ExecutarRequisicao()) return false;
  return ProcessarRespostaPagamento(IndiceFPG_ECF, Valor);
}

bool TVURuTEFDPayGoWeb::PRE(double Valor, const std::string& DocumentoVinculado, int Moeda) {
  FazerRequisicao(OperacaoPRE, "PRE", nullptr, Moeda, DocumentoVinculado, Valor);
  const bool ok = ExecutarRequisicao();
  if (ok) ProcessarResposta();
  return ok;
}

bool TVURuTEFDPayGoWeb::ProcessarRespostaPagamento(const std::string& IndiceFPG_ECF, double Valor) {
  // A payment the host does not ask to confirm is settled already: marked so
  // before its backup is written, nothing later sends it a confirmation (which
  // the library would refuse), and undoing it takes a cancellation.
  TVURuTEFDResp& r = Resp();
  // A reply that cannot be read (an amount that is no cents, a count past its
  // field) is undone like one without the amount.
  if (!r.Ilegivel().empty()) {
    const std::string rede = r.Rede, nsu = r.NSU, fin = r.Finalizacao, doc = r.DocumentoVinculado;
    const std::string motivo = r.Ilegivel();
    const bool desfazer = r.Confirmar;
    try {
      RecusarRespostaIlegivel(rede, nsu, fin, doc, motivo, desfazer);
    } catch (...) {
      FinalizarResposta(false);
      throw;
    }
  }
  // Without the amount the library charged (its total) there is nothing to
  // register; one settled already is only told, the library undoes no such.
  if (!r.ValorInformado()) {
    const std::string rede = r.Rede, nsu = r.NSU, fin = r.Finalizacao, doc = r.DocumentoVinculado;
    const bool desfazer = r.Confirmar;
    try {
      RecusarPagamentoSemValor(rede, nsu, fin, doc, "", desfazer);
    } catch (...) {
      FinalizarResposta(false);
      throw;
    }
  }
  if (!r.Confirmar) r.SetCNFEnviado(true);
  return TVURuTEFDClass::ProcessarRespostaPagamento(IndiceFPG_ECF, Valor);
}

bool TVURuTEFDPayGoWeb::CNC() {
  const TVURuTEFDResp& r = Resp();
  // Copied: the request clears the response they come from.
  const std::string rede = r.Rede, nsu = r.NSU, autorizacao = r.CodigoAutorizacaoTransacao;
  return CNC(rede, nsu, r.DataHoraTransacaoLocal, r.ValorTotal, autorizacao);
}

bool TVURuTEFDPayGoWeb::CNC(const std::string& Rede, const std::string& NSU, TDateTime DataHoraTransacao, double Valor,
                            const std::string& CodigoAutorizacaoTransacao) {
  TStringList extras;
  extras.Add(ParametroPGWeb(PWINFO_AUTHSYST, Rede));
  extras.Add(ParametroPGWeb(PWINFO_TRNORIGNSU, NSU));
  extras.Add(ParametroPGWeb(PWINFO_TRNORIGDATE, FormatDateTime("ddmmyy", DataHoraTransacao, FormatoBrasileiro())));
  extras.Add(ParametroPGWeb(PWINFO_TRNORIGTIME, FormatDateTime("hhnnss", DataHoraTransacao, FormatoBrasileiro())));
  extras.Add(
      ParametroPGWeb(PWINFO_TRNORIGDATETIME, FormatDateTime("yyyymmddhhnnss", DataHoraTransacao, FormatoBrasileiro())));
  extras.Add(ParametroPGWeb(PWINFO_TRNORIGAMNT, CentavosPGWeb(Valor)));
  if (!CodigoAutorizacaoTransacao.empty()) {
    extras.Add(ParametroPGWeb(PWINFO_TRNORIGAUTH, CodigoAutorizacaoTransacao));
    extras.Add(ParametroPGWeb(PWINFO_TRNORIGAUTHCODE, CodigoAutorizacaoTransacao));
  }
  // The transaction in hand: the host identifies it by our references too.
  TVURuTEFDResp& r = Resp();
  if (r.Rede == Rede && r.NSU == NSU && r.ValorTotal == Valor && r.DataHoraTransacaoLocal == DataHoraTransacao) {
    extras.Add(ParametroPGWeb(PWINFO_TRNORIGLOCREF, r.Finalizacao));
    extras.Add(ParametroPGWeb(PWINFO_TRNORIGREQNUM, std::to_string(r.NumeroLoteTransacao)));
    for (std::uint16_t c :
         {PWINFO_MERCHCNPJCPF, PWINFO_CARDTYPE, PWINFO_VIRTMERCH, PWINFO_AUTMERCHID, PWINFO_FINTYPE}) {
      const std::string v = r.LeInformacao(c, 0).GetAsString();
      if (!Trim(v).empty()) extras.Add(ParametroPGWeb(c, v));
    }
  }
  FazerRequisicao(OperacaoCNC, "CNC", &extras, 0, "", Valor);
  const bool ok = ExecutarRequisicao();
  if (ok) ProcessarResposta();
  return ok;
}

const TVURuTEFDResp& TVURuTEFDPayGoWeb::RespostaDaTransacao(const std::string& Rede, const std::string& NSU,
                                                            const std::string& Finalizacao) {
  auto eh = [&](const TVURuTEFDResp& r) { return r.Rede == Rede && r.NSU == NSU && r.Finalizacao == Finalizacao; };
  const TVURuTEFDResp& atual = Resp();
  if (eh(atual)) return atual;
  // Confirming an earlier card of the coupon: its own request number, not the
  // last transaction's.
  TVURuTEFDRespostasPendentes& p = Dono().RespostasPendentes();
  for (int i = 0; i < p.Count(); ++i)
    if (const auto* r = dynamic_cast<const TVURuTEFDResp*>(p[i]); r && r->TipoGP == Tipo() && eh(*r)) return *r;
  return atual;
}

void TVURuTEFDPayGoWeb::Finalizar(std::uint32_t Status, const std::string& Rede, const std::string& NSU,
                                  const std::string& Finalizacao) {
  const TVURuTEFDResp& r = RespostaDaTransacao(Rede, NSU, Finalizacao);
  fPGWebAPI->FinalizarTransacao(Status, std::to_string(r.NumeroLoteTransacao), Finalizacao, NSU, r.Estabelecimento,
                                Rede);
}

void TVURuTEFDPayGoWeb::CNF() {
  if (Resp().Confirmar) TVURuTEFDClass::CNF();
}

void TVURuTEFDPayGoWeb::CNF(const std::string& Rede, const std::string& NSU, const std::string& Finalizacao,
                            const std::string&) {
  Finalizar(PWCNF_CNF_AUTO, Rede, NSU, Finalizacao);
}

void TVURuTEFDPayGoWeb::NCN() {
  if (Resp().Confirmar) TVURuTEFDClass::NCN();
}

void TVURuTEFDPayGoWeb::NCN(const std::string& Rede, const std::string& NSU, const std::string& Finalizacao, double,
                            const std::string&) {
  Finalizar(PWCNF_REV_FISC_AUT, Rede, NSU, Finalizacao);
}

bool TVURuTEFDPayGoWeb::CDP(const std::string& EntidadeCliente, std::string& Resposta) {
  std::uint16_t codigo = 0;
  const std::string e = UpperCase(Trim(EntidadeCliente));
  if (e == "F")
    codigo = PWDPIN_DIGITE_O_CPF;
  else if (e == "X")
    codigo = PWDPIN_DIGITE_O_TELEFONE;
  else if (e == "J")
    codigo = PWDPIN_DIGITE_O_CNPJ;
  else
    codigo = static_cast<std::uint16_t>(StrToIntDef(EntidadeCliente, 0));

  struct Tamanhos {
    std::uint16_t de, ate;
    std::uint8_t minimo, maximo;
  };
  static const Tamanhos kTamanhos[] = {{1, 2, 2, 2},   {3, 4, 8, 9},  {5, 6, 10, 11}, {7, 8, 11, 11},
                                       {9, 10, 5, 11}, {11, 11, 4, 4}, {12, 12, 3, 5}, {13, 14, 14, 14}};
  const Tamanhos* t = nullptr;
  for (const Tamanhos& k : kTamanhos)
    if (codigo >= k.de && codigo <= k.ate) t = &k;
  if (!t)
    throw EVURuTEFDErro(
        FormatarPGWeb("Captura Tipo: %s não suportada por: %s", {EntidadeCliente, std::string(NomeClasse())}));
  Resposta = fPGWebAPI->ObterDadoPinPad(codigo, t->minimo, t->maximo, 30);
  return !Resposta.empty();
}

void TVURuTEFDPayGoWeb::ExibirMensagemPinPad(const std::string& MsgPinPad) {
  fPGWebAPI->ExibirMensagemPinPad(MsgPinPad);
}

// ---- Pending transactions

void TVURuTEFDPayGoWeb::AvaliarTransacaoPendente(std::uint32_t& Status, const std::string&, const std::string&,
                                                 const std::string& pszExtRef, const std::string&,
                                                 const std::string& pszAuthSyst) {
  Status = ConfirmarTransacoesPendentes() ? PWCNF_CNF_MANU_AUT : PWCNF_REV_MANU_AUT;
  if (OnAvaliarTransacaoPendente)
    OnAvaliarTransacaoPendente(Status, FormatarPGWeb("Transação Pendente.\r\n%s\r\nNSU: %s", {pszAuthSyst, pszExtRef}),
                               &Resp());
}

void TVURuTEFDPayGoWeb::VerificarTransacoesPendentesClass(bool) {
  TVURuTEFD& d = Dono();
  // A host that keeps its own record of each payment settles the backups by it:
  // a card whose sale never closed is undone, not confirmed.
  if (d.OnDestinoPendente) {
    ResolverPendentesPeloHost();
    return;
  }
  d.RespostasPendentes().Clear();
  TStringList lista;
  ListarBackups(lista);

  // Cancellations, administrative transactions and what was never confirmed go
  // first; confirmed payments last.
  TVURuTEFDRespPayGoWeb leitura;
  for (int i = 0, j = lista.Count() - 1; j > i;) {
    bool frente = true;
    try {
      leitura.LeBackup(lista[j]);
      frente = leitura.Header == "CNC" || leitura.Header == "ADM" || !leitura.CNFEnviado();
    } catch (const std::exception&) {
    }
    if (frente) {
      const std::string f = lista[j];
      lista.Delete(j);
      lista.Insert(i, f);
      ++i;
    } else {
      --j;
    }
  }

  TVURuTEFDRespostasPendentes confirmadas, canceladas;
  std::string nsusConfirmadas, nsusCanceladas;
  while (lista.Count() > 0) {
    const std::string f = lista[0];
    lista.Delete(0);
    if (!ExisteBackupPGWeb(f)) continue;
    try {
      TVURuTEFDResp& r = Resp();
      r.LeBackup(f);
      if (r.Confirmar) {
        std::uint32_t status = ConfirmarTransacoesPendentes() ? PWCNF_CNF_MANU_AUT : PWCNF_REV_PWR_AUT;
        if (OnAvaliarTransacaoPendente) {
          const std::string msg = FormatarPGWeb(
              "Transação Pendente.\r\n%s\r\nR$ %s\r\n%s\r\nNSU: %s - Autorização: %s",
              {FormatDateTime("dd/mm/yyyy hh:nn:ss", r.DataHoraTransacaoLocal, FormatoBrasileiro()),
               FormatFloat("#,##0.00", r.ValorTotal, FormatoBrasileiro()), r.Rede, r.NSU,
               r.CodigoAutorizacaoTransacao});
          OnAvaliarTransacaoPendente(status, msg, &r);
        }
        bool confirmada = status == PWCNF_CNF_AUTO || status == PWCNF_CNF_MANU_AUT;
        auto copia = std::make_unique<TVURuTEFDRespPayGoWeb>();
        copia->Assign(r);
        if (!copia->CNFEnviado()) {
          // A refused status undoes it at the host.
          fPGWebAPI->FinalizarTransacao(status, std::to_string(copia->NumeroLoteTransacao), copia->Finalizacao,
                                        copia->NSU, copia->Estabelecimento, copia->Rede);
        } else if (!confirmada) {
          // Confirmed already: only a cancellation undoes it, and a refused one
          // leaves it standing.
          if (!CNC()) confirmada = true;
        }
        const std::string nsu = copia->NSU;
        if (confirmada) {
          if (!Trim(nsu).empty()) nsusConfirmadas += nsu + "\r\n";
          confirmadas.Add(copia.release());
        } else {
          if (!Trim(nsu).empty()) nsusCanceladas += nsu + "\r\n";
          canceladas.Add(copia.release());
        }
      }
      std::remove(f.c_str());
    } catch (const std::exception& e) {
      // One transaction the host will not settle now must not keep the station
      // from starting: its backup stays for the next start.
      GravaLog(Name + " VerificarTransacoesPendentesClass: " + f + " Erro: " + e.what());
    }
  }
  Resp().Clear();

  if (confirmadas.Count() > 0) {
    if (d.OnDepoisConfirmarTransacoes)
      d.OnDepoisConfirmarTransacoes(&confirmadas);
    else if (!nsusConfirmadas.empty())
      d.DoExibeMsg(opmOK, "Transação TEF Confirmada.\r\nFavor reimprimir último Comprovante.\r\n" + nsusConfirmadas);
  }
  if (canceladas.Count() > 0) {
    if (d.OnDepoisCancelarTransacoes)
      d.OnDepoisCancelarTransacoes(&canceladas);
    else if (!nsusCanceladas.empty())
      d.DoExibeMsg(opmOK, "Transação TEF Cancelada.\r\n" + nsusCanceladas);
  }
}
