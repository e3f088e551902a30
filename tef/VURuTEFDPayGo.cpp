#include "VURuTEFDPayGo.h"

#include <algorithm>
#include <filesystem>

#include "VURuPlataforma.h"
#include "VURuTEFD.h"
#include "VURuTEFPayGoRedes.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

// A Windows folder of the manager's installation, as this station's file system
// holds it.
bool ExistePastaPayGo(std::string Pasta) {
  std::replace(Pasta.begin(), Pasta.end(), '\\', '/');
  std::error_code ec;
  return std::filesystem::is_directory(Pasta, ec);
}

std::string ValorPayGo(TVURuTEFArquivo& C, int Identificacao, int Sequencia) {
  return Trim(C.LeInformacao(Identificacao, Sequencia).GetAsString());
}

int InteiroPayGo(TVURuTEFArquivo& C, int Identificacao, int Sequencia) {
  return C.LeInformacao(Identificacao, Sequencia).GetAsInteger();
}

// Lines Identificacao-001 .. -N, each without its quotes.
void LinhasPayGo(TVURuTEFArquivo& C, int Identificacao, int N, TStringList& Destino) {
  Destino.Clear();
  for (int i = 1; i <= N; ++i) Destino.Add(RemoverAspas(C.LeInformacao(Identificacao, i).GetAsString()));
}

}  // namespace

// ---- The response

void TVURuTEFDRespPayGo::ConteudoToProperty() {
  TVURuTEFDRespTXT::ConteudoToProperty();
  TVURuTEFArquivo& c = Conteudo();

  // 737: which copies the automation prints (1 customer, 2 establishment, 3 both).
  std::string vias = ValorPayGo(c, 737, 0);
  if (vias.empty()) vias = "3";
  const bool viaCliente = vias == "1" || vias == "3";
  const bool viaEstabelecimento = vias == "2" || vias == "3";

  if (viaEstabelecimento) {
    const int n = InteiroPayGo(c, 714, 0);
    if (n < 1)
      ImagemComprovante2aVia() = ImagemComprovante1aVia();
    else
      LinhasPayGo(c, 715, n, ImagemComprovante2aVia());
  } else {
    ImagemComprovante2aVia().Clear();
  }

  if (viaCliente) {
    // 710/711 the reduced customer copy, 712/713 the full one; the kind asked
    // for first, the other when the manager sent none of it.
    bool reduzida = ViaClienteReduzida;
    int n = InteiroPayGo(c, reduzida ? 710 : 712, 0);
    if (n == 0) {
      reduzida = !reduzida;
      n = InteiroPayGo(c, reduzida ? 710 : 712, 0);
    }
    if (n > 0) LinhasPayGo(c, reduzida ? 711 : 713, n, ImagemComprovante1aVia());
  } else {
    ImagemComprovante1aVia().Clear();
  }
  QtdLinhasComprovante = std::max(ImagemComprovante1aVia().Count(), ImagemComprovante2aVia().Count());

  const std::string cartao = ValorPayGo(c, 731, 0);
  if (!cartao.empty()) {
    Credito = cartao == "1";
    Debito = cartao == "2";
  }
  const std::string financiamento = ValorPayGo(c, 732, 0);
  if (financiamento == "1") {
    TipoOperacao = opAvista;
    ParceladoPor = parcNenhum;
  } else if (financiamento == "2") {
    TipoOperacao = opParcelado;
    ParceladoPor = parcADM;
  } else if (financiamento == "3") {
    TipoOperacao = opParcelado;
    ParceladoPor = parcLoja;
  } else if (financiamento == "4" || financiamento == "5") {
    TipoOperacao = opPreDatado;
  }
  NFCeSAT().Autorizacao = NSU;
  const std::string status = ValorPayGo(c, 729, 0);
  if (!status.empty()) Confirmar = status == "2";
}

TCampoTEF TVURuTEFDRespPayGo::Campo(int Identificacao, int Sequencia) const {
  switch (Identificacao) {
    case 711: case 713: case 715: return TCampoTEF::Campo;
    case 707: case 708: case 709: case 727: return Sequencia == 0 ? TCampoTEF::Valor : TCampoTEF::OutraSequencia;
    case 710: case 712: case 714: case 729: case 731: case 732: case 737: case 739: case 740: case 741: case 747:
    case 748:
      return Sequencia == 0 ? TCampoTEF::Campo : TCampoTEF::OutraSequencia;
    default: return TVURuTEFDRespTXT::Campo(Identificacao, Sequencia);
  }
}

void TVURuTEFDRespPayGo::ProcessarTipoInterno(TVURuTEFLinha& ALinha) {
  const TVURuInformacao& v = ALinha.Informacao();
  switch (ALinha.Identificacao()) {
    case 707: ValorOriginal = ValorCampoTEF(v.GetAsString()); break;
    case 708: Saque = ValorCampoTEF(v.GetAsString()); break;
    case 709: Desconto = ValorCampoTEF(v.GetAsString()); break;
    case 727: TaxaServico = ValorCampoTEF(v.GetAsString()); break;
    case 739: {
      CodigoRedeAutorizada = v.GetAsString();
      NFCeSAT().CodCredenciadora = v.GetAsString();
      const int codigo = v.GetAsInteger();
      if (codigo > 0) {
        if (const TVURuTEFPayGoRede* rede = TabelaRedesPayGo().Find(codigo)) {
          NFCeSAT().Bandeira = rede->NomeTrad;
          NFCeSAT().CNPJCredenciadora = rede->CNPJ;
          NFCeSAT().CodCredenciadora = InteiroComZeros(rede->CodSATCFe, 3);
        }
      }
      break;
    }
    case 740: {
      BIN = v.GetAsString();
      NFCeSAT().UltimosQuatroDigitos = BIN.size() > 4 ? BIN.substr(BIN.size() - 4) : BIN;
      break;
    }
    case 741: NFCeSAT().DonoCartao = v.GetAsString(); break;
    case 747: NFCeSAT().DataExpiracao = v.GetAsString(); break;
    case 748:
      NomeAdministradora = v.GetAsString();
      NFCeSAT().Bandeira = v.GetAsString();
      break;
    default: TVURuTEFDRespTXT::ProcessarTipoInterno(ALinha); break;
  }
}

// ---- The back end

TVURuTEFDPayGo::TVURuTEFDPayGo(TComponent* AOwner) : TVURuTEFDClassTXT(AOwner) {
  SetArqReq(kArqReqPadrao);
  SetArqResp(R"(C:\PAYGO\RESP\intpos.001)");
  SetArqSTS(R"(C:\PAYGO\RESP\intpos.sts)");
  SetArqTemp(R"(C:\PAYGO\REQ\intpos.tmp)");
  SetGPExeName("");
  Name = "PagGo";
  auto* r = new TVURuTEFDRespPayGo();
  TrocarResp(r);
  SetTipo(gpPayGo);
}

void TVURuTEFDPayGo::Inicializar() {
  if (Inicializado()) return;
  // A station still on the manager's older installation has only its folders.
  if (ArqReq() == CaminhoTrocaTEF(kArqReqPadrao) && !ExistePastaPayGo(CaminhoTrocaTEF(R"(C:\PAYGO\REQ)")) &&
      ExistePastaPayGo(CaminhoTrocaTEF(R"(C:\TEF_DIAL\req)"))) {
    SetArqReq(R"(C:\TEF_DIAL\req\intpos.001)");
    SetArqResp(R"(C:\TEF_DIAL\resp\intpos.001)");
    SetArqSTS(R"(C:\TEF_DIAL\resp\intpos.sts)");
    SetArqTemp(R"(C:\TEF_DIAL\req\intpos.tmp)");
    SetGPExeName(R"(C:\TEF_DIAL\tef_dial.exe)");
  }
  TVURuTEFDClassTXT::Inicializar();
}

int TVURuTEFDPayGo::Capacidades() const {
  // 1 withdrawal, 2 discount, 4 always (the automation prints), 8 separate
  // customer and establishment copies, 16 the reduced customer copy, 32 + 64
  // value readjustment, 128 extended NSU.
  const TVURuTEFD& d = Dono();
  int n = 4;
  if (d.AutoEfetuarPagamento()) {
    // The coupon is paid by the component: only one of the two fits it.
    if (d.SuportaSaque && !d.SuportaDesconto) n += 1;
    if (d.SuportaDesconto && !d.SuportaSaque) n += 2;
    return n;
  }
  if (d.SuportaSaque) n += 1;
  if (d.SuportaDesconto) n += 2;
  if (SuportaViasDiferenciadas) {
    n += 8;
    if (d.ImprimirViaClienteReduzida) n += 16;
  }
  if (SuportaReajusteValor) n += 96;
  if (SuportaNSUEstendido) n += 128;
  return n;
}

void TVURuTEFDPayGo::IncluirDadosAutomacao() {
  TVURuTEFD& d = Dono();
  TVURuTEFArquivo& req = d.Req().Conteudo();
  const TVURuTEFDIdentificacao& id = d.Identificacao();
  req.GravaInformacao(733, 0, "225");  // the version of the interface spoken
  if (!id.NomeAplicacao().empty()) req.GravaInformacao(735, 0, id.NomeAplicacao());
  if (!id.VersaoAplicacao().empty()) req.GravaInformacao(736, 0, id.VersaoAplicacao());
  if (!id.RegistroCertificacao().empty()) req.GravaInformacao(738, 0, id.RegistroCertificacao());
  if (!id.RazaoSocial().empty())
    req.GravaInformacao(716, 0, id.RazaoSocial());
  else if (!id.SoftwareHouse().empty())
    req.GravaInformacao(716, 0, id.SoftwareHouse());
  req.GravaInformacao(706, 0, IntToStr(Capacidades()));
}

void TVURuTEFDPayGo::FinalizarRequisicao() {
  ExigirRequisicaoIniciada();
  TVURuTEFDReq& req = Req();
  const std::string h = req.Header();
  if (!Trim(req.Conteudo().LeInformacao(22, 0).GetAsString()).empty() &&
      (h == "CRT" || h == "CHQ" || h == "ADM" || h == "CNC" || h == "CNF" || h == "NCN"))
    req.Conteudo().GravaInformacao(717, 0, FormatDateTime("yymmddhhnnss", req.DataHoraTransacaoComprovante()));
  if (h == "CRT" || h == "ADM" || h == "CNC") req.Conteudo().GravaInformacao(725, 0, "VURuTEFDPayGo 1.0.2");
  TVURuTEFDClassTXT::FinalizarRequisicao();
}

void TVURuTEFDPayGo::ProcessarResposta() {
  // Only an answer the manager wants confirmed needs its backup.
  SalvarArquivoBackup = Resp().Confirmar;
  TVURuTEFDClassTXT::ProcessarResposta();
}
