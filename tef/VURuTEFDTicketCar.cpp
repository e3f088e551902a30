#include "VURuTEFDTicketCar.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "VURuPlataforma.h"
#include "VURuTEFD.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

bool ExisteArqTicketCar(const std::string& Arquivo) { return !Arquivo.empty() && ::access(Arquivo.c_str(), F_OK) == 0; }

int SegundosDoDiaTicketCar() { return static_cast<int>((Now() - DateOf(Now())) * 86400.0); }

// Money and quantities travel as integers of their smallest unit.
std::string InteiroTicketCar(double Valor) { return FormatFloat("0", Valor, FormatoBrasileiro()); }

// The manager writes its status file in place: the file is whole once it holds
// its last line, the trailer 999-999. Three short lines take it far less than
// this from the moment the file appears; a file still without its trailer
// then is no answer.
constexpr auto kStatusInteiroTicketCar = std::chrono::milliseconds(500);

bool TemTrailerTicketCar(const TVURuTEFArquivo& Arquivo) {
  for (const std::string& l : Arquivo.Conteudo())
    if (l.rfind("999-999 =", 0) == 0) return true;
  return false;
}

}  // namespace

// The status field 517-000: approved only by the digit 0 itself; any other
// code is the manager's refusal; empty, missing or not digits is unreadable.
TStatusTicketCar StatusTicketCar(const std::string& Campo) {
  std::int64_t n = 0;
  if (!LerInteiroDigitos(Trim(Campo), 9, n)) return TStatusTicketCar::Ilegivel;
  return n == 0 ? TStatusTicketCar::Aprovado : TStatusTicketCar::Recusado;
}

// The receipt lines of an answer: 514-000 says how many, and only the lines
// present count (each 515-i enclosed in one character at each end, dropped).
// A count past them, or one that is no count, never makes lines up.
TStringList ComprovanteTicketCar(TVURuTEFArquivo& Resposta) {
  TStringList linhas;
  std::int64_t n = 0;
  const std::string campo = Trim(Resposta.LeInformacao(514, 0).GetAsString());
  // The sequence has three digits: no receipt has more lines than that.
  if (!LerInteiroDigitos(campo, n)) n = 999;
  for (std::int64_t i = 1; i <= std::min<std::int64_t>(n, 999); ++i) {
    std::string l = Resposta.LeInformacao(515, static_cast<int>(i)).GetAsString();
    if (l.empty()) break;
    l = l.size() >= 2 ? l.substr(1, l.size() - 2) : std::string();
    linhas.Add(l);
  }
  return linhas;
}

std::string RequisicaoPagamentoTicketCar(const TVURuTEFDadosVendaTicketCar& D, double Valor, int NumCaixa,
                                         int NumLoja, int Segundos) {
  const std::pair<const char*, std::string> campos[] = {
      {"500-000", "CRT"},
      {"501-000", IntToStr(Segundos)},
      {"502-000", IntToStr(NumCaixa)},
      {"503-000", IntToStr(D.NumGNF)},
      {"504-000", IntToStr(D.NumCOO)},
      {"505-000", IntToStr(NumLoja)},
      {"506-000", D.CodTCS},
      {"507-000", InteiroTicketCar(D.QuantProduto * 100)},
      {"508-000", InteiroTicketCar(D.VlrDesconto * 100)},
      {"509-000", IntToStr(D.CodProduto)},
      {"509-001", D.DescricaoProduto},
      {"510-000", InteiroTicketCar(Valor * 100)},
      {"518-000", IntToStr(D.IndProdServ)},
      {"519-000", InteiroTicketCar(D.VlrUnitario * 1000)},
      {"520-000", IntToStr(D.IndISS)},
      {"521-000", IntToStr(D.NumCNF)},
      {"522-000", IntToStr(D.PosTotalizador)},
      {"999-999", "0"},
  };
  std::string r;
  for (const auto& c : campos) r += std::string(c.first) + " = " + c.second + "\r\n";
  return r;
}

// ---- The response

void TVURuTEFDRespTicketCar::ConteudoToProperty() {
  TMapeamento m;
  m.ValoresEscapados = true;
  m.Parcelamento = false;
  MapearCampos(m);
}

// ---- The back end

TVURuTEFDTicketCar::TVURuTEFDTicketCar(TComponent* AOwner) : TVURuTEFDClassProprio(AOwner) {
  Name = "TicketCar";
  TrocarResp(new TVURuTEFDRespTicketCar());
  SetTipo(gpTicketCar);
  SetArqTemp(R"(C:\TCS\TX\INTTCS.tmp)");
  SetArqReq(R"(C:\TCS\TX\INTTCS.001)");
  SetArqSTS(R"(C:\TCS\RX\INTTCS.RET)");
  SetArqResp(R"(C:\TCS\RX\INTTCS.001)");
  SetGPExeName(R"(C:\TCS\tcs.exe)");
}

void TVURuTEFDTicketCar::AtivarGP() {
  throw EVURuTEFDErro("Gerenciador TicketCar não pode ser ativado localmente: ele é iniciado a cada transação");
}

bool TVURuTEFDTicketCar::ADM() { return ExecutarRequisicao("ADM", "0", 0); }

bool TVURuTEFDTicketCar::CRT(double Valor, const std::string& IndiceFPG_ECF, const std::string& DocumentoVinculado,
                             int) {
  ValidarValorPagamento(Valor);
  if (!OnObtemDadosVenda)
    throw EVURuTEFDErro("Pagamento TicketCar sem os dados da venda: evento \"OnObtemDadosVenda\" não programado");
  ExecutarRequisicao("CRT", DocumentoVinculado, Valor);
  ProcessarRespostaPagamento(IndiceFPG_ECF, Valor);
  return true;
}

bool TVURuTEFDTicketCar::ExecutarRequisicao(const std::string& Comando, const std::string& DocumentoVinculado,
                                            double Valor) {
  PrepararRequisicao();
  const std::string hora = HoraRequisicaoTEF();
  const bool ok = (Comando == "CRT" || Comando == "ADM") && EnviarRequisicao(Comando, Valor);
  // The manager's own refusal was shown already.
  if (!ok) throw EVURuTEFDErro("");

  Resp().Clear();
  const TStringList linhas = ComprovanteTicketCar(fArqRespObj);
  if (Comando == "ADM") {
    ImprimirComprovante(linhas, false);
    return true;
  }
  MontarResposta(hora, linhas, "CRT", DocumentoVinculado, Valor, &fArqRespObj);
  return true;
}

bool TVURuTEFDTicketCar::EnviarRequisicao(const std::string& Comando, double Valor) {
  std::string texto;
  if (Comando == "ADM") {
    if (AtualizaPrecos) {
      if (!OnObtemListaProdutos)
        throw EVURuTEFDErro("Atualização de preços TicketCar sem a lista: evento \"OnObtemListaProdutos\" não programado");
      TStringList lista;
      OnObtemListaProdutos(lista);
      for (int i = 0; i < lista.Count(); ++i) texto += lista[i] + "\r\n";
    } else {
      texto = "500-000 = ADM\r\n501-000 = " + IntToStr(SegundosDoDiaTicketCar()) + "\r\n999-999 = 0\r\n";
    }
  } else {
    TVURuTEFDadosVendaTicketCar dados;
    OnObtemDadosVenda(dados);
    texto = RequisicaoPagamentoTicketCar(dados, Valor, NumCaixa, NumLoja, SegundosDoDiaTicketCar());
  }
  struct ApagaReq {
    std::string nome;
    ~ApagaReq() { std::remove(nome.c_str()); }
  } apaga{ArqReq()};
  EnviarLinhas(texto);
  // "/A": the manager takes the request as a price update.
  ExecutarComando(fGPExeName, Comando == "ADM" && AtualizaPrecos ? "/A" : "", false, SW_SHOWNORMAL);

  TVURuTEFD& d = Dono();
  bool interromper = false;
  SetAguardandoResposta(true);
  try {
    AguardarArquivo(ArqSTS(), d.ArqSTS(), interromper);
  } catch (...) {
    SetAguardandoResposta(false);
    throw;
  }
  SetAguardandoResposta(false);
  if (d.OnAguardaResp) d.OnAguardaResp(d.ArqSTS(), -1, interromper);

  fArqSTSObj.LeArquivo(ArqSTS());
  // Read as soon as it appears, the file may still be being written: only a
  // whole one answers.
  for (const auto limite = std::chrono::steady_clock::now() + kStatusInteiroTicketCar;
       !TemTrailerTicketCar(fArqSTSObj) && std::chrono::steady_clock::now() < limite;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::max(1, std::min(d.EsperaSleep(), 50))));
    fArqSTSObj.LeArquivo(ArqSTS());
  }
  const std::string campo = fArqSTSObj.LeInformacao(517, 0).GetAsString();
  const TStatusTicketCar status =
      TemTrailerTicketCar(fArqSTSObj) ? StatusTicketCar(campo) : TStatusTicketCar::Ilegivel;
  if (status != TStatusTicketCar::Aprovado) {
    std::remove(ArqSTS().c_str());
    if (status == TStatusTicketCar::Recusado) {
      d.DoExibeMsg(opmOK, fArqSTSObj.LeInformacao(517, 1).GetAsString());
    } else {
      GravaLog(Name + " status ilegível: 517-000 = " + campo +
               (TemTrailerTicketCar(fArqSTSObj) ? std::string() : " (arquivo incompleto)"));
      // What the manager did is unknown: the operator looks it up there.
      d.DoExibeMsg(opmOK, "O gerenciador TicketCar não informou se aprovou a transação; o pagamento não foi "
                          "aceito.\r\nVerifique a transação no gerenciador TicketCar.");
    }
    return false;
  }
  if (!ExisteArqTicketCar(ArqResp())) return false;
  fArqRespObj.LeArquivo(ArqResp());
  std::remove(ArqSTS().c_str());
  std::remove(ArqResp().c_str());
  return true;
}
