#include "VURuTEFDBanese.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "VURuPlataforma.h"
#include "VURuTEFD.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilBytes.h"
#include "VURuUtilTexto.h"

namespace {

bool ExisteArqBanese(const std::string& Arquivo) { return !Arquivo.empty() && ::access(Arquivo.c_str(), F_OK) == 0; }

// The first line of a client's file, as its bytes.
AnsiString PrimeiraLinhaBanese(const std::string& Arquivo) {
  std::ifstream f(Arquivo, std::ios::binary);
  if (!f) throw EFOpenError("Não é possível abrir o arquivo \"" + Arquivo + "\"");
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const std::size_t fim = bytes.find_first_of("\r\n");
  return fim == std::string::npos ? bytes : bytes.substr(0, fim);
}

TStringList ComprovanteBanese(const AnsiString& Linha) {
  TStringList l;
  for (const AnsiString& pedaco : FatiarComprovanteBanese(Linha)) l.Add(BytesAnsiParaTexto(pedaco));
  return l;
}

}  // namespace

std::vector<AnsiString> FatiarComprovanteBanese(const AnsiString& Linha) {
  std::vector<AnsiString> r;
  for (std::size_t inicio = 24; inicio < Linha.size(); inicio += 40) r.push_back(Linha.substr(inicio, 40));
  return r;
}

std::string RequisicaoPagamentoBanese(double Valor) {
  // The value with two decimals and its separator removed: the cents.
  std::string centavos = FormatFloat("0.00", Valor, FormatoBrasileiro());
  centavos.erase(centavos.find(','), 1);
  return "SP0001TTTTC" + CompletarEsquerda(centavos, 12, '0');
}

// ---- The response

void TVURuTEFDRespBanese::GravaInformacao(int Identificacao, const AnsiString& Informacao) {
  Conteudo().GravaInformacao(Identificacao, 0, BytesParaTextoEscapado(Informacao));
}

void TVURuTEFDRespBanese::ConteudoToProperty() { MapearCampos(TMapeamento{}); }

void TVURuTEFDRespBanese::ProcessarTipoInterno(TVURuTEFLinha& ALinha) {
  if (ALinha.Identificacao() == 899 && ALinha.Sequencia() == 130)
    TextoEspecialOperador = ALinha.Informacao().GetAsString();
  else
    TVURuTEFDResp::ProcessarTipoInterno(ALinha);
}

void TVURuTEFDRespBanese::MapearCampos(const TMapeamento& M) {
  ValorTotal = 0;
  QtdParcelas = 0;
  LimparIlegivel();
  ImagemComprovante1aVia().Clear();
  ImagemComprovante2aVia().Clear();
  TVURuTEFArquivo& c = Conteudo();
  TVURuInformacao v;
  // The receipt texts come escaped; a file that escapes every value has them
  // decoded once already.
  auto imagem = [&](TStringList& destino) {
    destino.SetText(BytesAnsiParaTexto(M.ValoresEscapados ? v.GetAsString() : TextoEscapadoParaBytes(v.GetAsString())));
  };
  for (int i = 0; i < c.Count(); ++i) {
    TVURuTEFLinha& l = c.Linha(i);
    const std::string bruto = l.Informacao().GetAsString();
    v.SetAsString(M.ValoresEscapados ? std::string(TextoEscapadoParaBytes(bruto)) : bruto);
    const int id = l.Identificacao();
    if (!M.Parcelamento && (id == 505 || id == 506)) {
      ProcessarTipoInterno(l);
      continue;
    }
    switch (id) {
      case 100: ModalidadePagto = v.GetAsString(); break;
      case 101: ModalidadePagtoExtenso = v.GetAsString(); break;
      case 102: ModalidadePagtoDescrita = v.GetAsString(); break;
      case 105:
        DataHoraTransacaoComprovante = v.GetAsTimeStamp();
        DataHoraTransacaoHost = DataHoraTransacaoComprovante;
        break;
      case 120: Autenticacao = v.GetAsString(); break;
      case 121: imagem(ImagemComprovante1aVia()); break;
      case 122: imagem(ImagemComprovante2aVia()); break;
      case 130:
        Saque = v.GetAsFloat();
        ValorTotal += Saque;
        break;
      case 131: Instituicao = v.GetAsString(); break;
      case 133: CodigoAutorizacaoTransacao = v.GetAsString(); break;
      case 134: NSU = v.GetAsString(); break;
      case 501: TipoPessoa = v.GetAsInteger() == 0 ? 'J' : 'F'; break;
      case 502: DocumentoPessoa = v.GetAsString(); break;
      case 505:
        // Each instalment has its lines (141, 142): a count past its two
        // digits or past the lines there is no count.
        if (const std::string n = Trim(v.GetAsString());
            (!n.empty() && !ParcelasTEF(n, QtdParcelas)) || QtdParcelas > c.Count()) {
          QtdParcelas = 0;
          MarcarIlegivel("campo 505 = \"" + v.GetAsString() + "\" não é uma quantidade de parcelas");
        }
        break;
      case 506: DataPreDatado = v.GetAsDate(); break;
      case 527: DataVencimento = v.GetAsDate(); break;
      case 613: {
        CMC7 = v.GetAsString();
        Cheque = CMC7.size() > 20 ? CMC7.substr(20, 6) : std::string();
        break;
      }
      case 626: Banco = v.GetAsString(); break;
      case 627: Agencia = v.GetAsString(); break;
      case 628: AgenciaDC = v.GetAsString(); break;
      case 629: Conta = v.GetAsString(); break;
      case 630: ContaDC = v.GetAsString(); break;
      default: ProcessarTipoInterno(l); break;
    }
  }
  // The establishment's copy carries the customer's after its own lines.
  for (int i = 0; i < ImagemComprovante1aVia().Count(); ++i)
    ImagemComprovante2aVia().Add(ImagemComprovante1aVia()[i]);
  Parcelas().Clear();
  for (int i = 1; i <= QtdParcelas; ++i) {
    auto* p = new TVURuTEFRespParcela;
    p->Vencimento = c.LeInformacao(141, i).GetAsDate();
    p->Valor = c.LeInformacao(142, i).GetAsFloat();
    Parcelas().Add(p);
  }
}

// ---- The back end

TVURuTEFDBanese::TVURuTEFDBanese(TComponent* AOwner) : TVURuTEFDClassProprio(AOwner) {
  Name = "Banese";
  TrocarResp(new TVURuTEFDRespBanese());
  SetTipo(gpBanese);
  SetGPExeName("");
  SetArqTemp(R"(C:\bcard\req\pergunta.tmp)");
  SetArqReq(R"(C:\bcard\req\pergunta.txt)");
  SetArqSTS(R"(C:\bcard\resp\status.txt)");
  SetArqResp(R"(C:\bcard\resp\resposta.txt)");
  SetArqRespBkp(R"(C:\bcard\resposta.txt)");
  SetArqRespMovBkp(R"(C:\bcard\copiamovimento.txt)");
}

void TVURuTEFDBanese::AtivarGP() { throw EVURuTEFDErro("CliBanese não pode ser ativado localmente"); }

void TVURuTEFDBanese::Pausa(int Vezes) const {
  std::this_thread::sleep_for(std::chrono::milliseconds(PausaConfirmacao * Vezes));
}

bool TVURuTEFDBanese::ADM() { return ExecutarRequisicao("ADM", "0", 0); }

bool TVURuTEFDBanese::CRT(double Valor, const std::string& IndiceFPG_ECF, const std::string& DocumentoVinculado,
                          int) {
  ValidarValorPagamento(Valor);
  if (!ExecutarRequisicao("CRT", DocumentoVinculado, Valor)) return false;
  ProcessarRespostaPagamento(IndiceFPG_ECF, Valor);
  return true;
}

void TVURuTEFDBanese::CNF(const std::string&, const std::string&, const std::string&, const std::string&) {
  GravaLog(Name + " CNF");
  GravarArquivo(ArqTemp(), "CF0000TTTT00\r\n");
  Pausa(1);
  if (std::rename(ArqTemp().c_str(), ArqReq().c_str()) != 0)
    throw EVURuTEFArquivo("Erro ao Renomear:\r\n" + ArqTemp() + "para:\r\n" + ArqReq());
  Pausa(2);
  std::remove(ArqResp().c_str());
  Pausa(2);
  std::remove(ArqSTS().c_str());
}

bool TVURuTEFDBanese::ExecutarRequisicao(const std::string& Comando, const std::string& DocumentoVinculado,
                                         double Valor) {
  PrepararRequisicao();
  const std::string hora = HoraRequisicaoTEF();
  int escolha = -1;
  bool ok = false;
  if (Comando == "ADM") {
    if (!OnObtemInformacao) throw EVURuTEFDErro("Evento \"OnObtemInformacao\" não programado");
    OnObtemInformacao(escolha);
    ok = true;
  } else if (Comando == "CRT") {
    ok = EnviarRequisicao(0, Valor);
  }
  if (Comando == "ADM") {
    if (escolha == 1) {
      if (!ExisteArqBanese(fArqRespBkp)) {
        Dono().DoExibeMsg(opmOK, "Não existe arquivo de resposta para imprimir");
        return false;
      }
    } else if (escolha == 2 || escolha == 3) {
      ok = EnviarRequisicao(escolha, 0);
    }
  }
  if (!ok) return false;

  Resp().Clear();
  if (Comando == "ADM" && escolha >= 1 && escolha <= 3) {
    const std::string arquivo = escolha == 3 ? fArqRespMovBkp : fArqRespBkp;
    const TStringList linhas = ComprovanteBanese(PrimeiraLinhaBanese(arquivo));
    ImprimirComprovante(linhas, true);
    return true;
  }
  MontarResposta(hora, ComprovanteBanese(PrimeiraLinhaBanese(fArqRespBkp)), Comando, DocumentoVinculado, Valor);
  return true;
}

bool TVURuTEFDBanese::EnviarRequisicao(int Modo, double Valor) {
  std::string linha = Modo == 0 ? RequisicaoPagamentoBanese(Valor) : (Modo == 2 ? "SP0001TTTTL" : "SP0001TTTTM");
  struct ApagaReq {
    std::string nome;
    ~ApagaReq() { std::remove(nome.c_str()); }
  } apaga{ArqReq()};
  EnviarLinhas(linha + "\r\n");

  TVURuTEFD& d = Dono();
  bool interromper = false;
  SetAguardandoResposta(true);
  try {
    AguardarArquivo(ArqSTS(), d.ArqSTS(), interromper);
  } catch (...) {
    SetAguardandoResposta(false);
    throw;
  }
  std::remove(ArqSTS().c_str());
  SetAguardandoResposta(false);
  if (d.OnAguardaResp) d.OnAguardaResp(d.ArqSTS(), -1, interromper);
  AguardarArquivo(ArqResp(), d.ArqResp(), interromper);
  if (d.OnAguardaResp) d.OnAguardaResp(d.ArqResp(), -1, interromper);

  const AnsiString resposta = PrimeiraLinhaBanese(ArqResp());
  const std::string codigo = resposta.size() > 18 ? resposta.substr(18, 2) : std::string();
  GravaLog(Name + " Resposta: " + BytesAnsiParaTexto(resposta));
  if (codigo != "00") {
    std::remove(ArqResp().c_str());
    d.DoExibeMsg(opmOK, BytesAnsiParaTexto(resposta.size() > 24 ? resposta.substr(24) : AnsiString()));
    return false;
  }
  const std::string copia = Modo == 3 ? fArqRespMovBkp : fArqRespBkp;
  std::error_code ec;
  std::filesystem::copy_file(ArqResp(), copia, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) throw EVURuTEFArquivo("Erro ao copiar o arquivo:\r\n" + ArqResp() + "\r\npara:\r\n" + copia);
  std::remove(ArqSTS().c_str());
  std::remove(ArqResp().c_str());
  if (Modo == 0 || Modo == 2) CNF();
  return true;
}
