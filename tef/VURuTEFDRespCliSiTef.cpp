// The CliSiTef response: the dialogue's fields (library field ids, sequence 0
// unless a list repeats them) onto the common response properties.
#include <algorithm>

#include "VURuTEFDCliSiTef.h"
#include "VURuUtilBytes.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

// The lists whose fields repeat, one sequence per item.
bool CampoRepetido(int Id) { return Id == 141 || Id == 142 || (Id >= 600 && Id <= 607) || (Id >= 611 && Id <= 624); }

// A stored value back to text: the escapes to the library's ANSI bytes, then ours.
std::string TextoCampo(const TVURuInformacao& v) { return BytesAnsiParaTexto(TextoEscapadoParaBytes(v.GetAsString())); }

}  // namespace

// The one list of fields to hide; MascararCampoCliSiTef asks it first, so an id added here is
// masked in full unless it gets its own rule there.
bool CampoSigilosoCliSiTef(int TipoCampo) { return TipoCampo == 512 || TipoCampo == 513 || TipoCampo == 514; }

std::string MascararCampoCliSiTef(int TipoCampo, const std::string& Valor) {
  if (!CampoSigilosoCliSiTef(TipoCampo) || Valor.empty()) return Valor;
  // The card number keeps what a receipt shows of it; expiry and security code
  // keep nothing.
  const std::size_t manter = TipoCampo == 512 && Valor.size() > 4 ? 4 : 0;
  // The text keeps its length. A 16-character field 512 becomes twelve asterisks and its last four
  // characters; a value of four characters or fewer is masked whole, as is any length of fields
  // 513 and 514.
  return std::string(Valor.size() - manter, '*') + Valor.substr(Valor.size() - manter);
}

// Stores one field of the dialogue under the sequence that ConteudoToProperty later looks up. A
// single field goes to sequence 0; a repeated one takes the first sequence from 1 up whose stored
// value is blank, so three 601 fields land on 601-001, 601-002 and 601-003.
void TVURuTEFDRespCliSiTef::GravaInformacao(int Identificacao, const std::string& Informacao) {
  int seq = 0;
  if (CampoRepetido(Identificacao)) {
    seq = 1;
    while (!Trim(Conteudo().LeInformacao(Identificacao, seq).GetAsString()).empty()) ++seq;
  }
  // The reverse of TextoCampo's two steps. Both must change together, or the properties would no
  // longer read back what was stored.
  Conteudo().GravaInformacao(Identificacao, seq, BytesParaTextoEscapado(TextoParaBytesAnsi(Informacao)));
}

// Maps the content in one pass, then derives what needs the finished pass: the receipt line count,
// the confirmation flag and the instalments. Those read ValorTotal, QtdParcelas, NSU and the host
// time, which fields may set in any order.
void TVURuTEFDRespCliSiTef::ConteudoToProperty() {
  // Has to start from zero because fields 130 and 4029 adjust it. With "5000" in 130 and "1000" in
  // 4029 this switch takes it to 50.00 and then to 40.00; without the reset a second mapping would
  // count them twice.
  ValorTotal = 0;
  QtdParcelas = 0;
  LimparIlegivel();
  ImagemComprovante1aVia().Clear();
  ImagemComprovante2aVia().Clear();
  Debito = Credito = Digitado = false;
  TVURuTEFArquivo& c = Conteudo();
  auto texto = [&](int id, int seq) { return TextoCampo(c.LeInformacao(id, seq)); };
  auto valor = [&](int id, int seq) { return c.LeInformacao(id, seq).GetAsFloat(); };
  auto data = [&](int id, int seq) { return c.LeInformacao(id, seq).GetAsDate(); };
  auto inteiro = [&](int id, int seq) { return c.LeInformacao(id, seq).GetAsInteger(); };
  // The library's amounts are cents: digits only, within the field's width;
  // anything else (an exponent, a sign, more digits than cents can be kept
  // exactly for) makes the reply unreadable.
  auto centavos = [&](int id, const std::string& t) {
    // "12345" gives 123.45. An empty text gives 0 without marking the reply, while a text
    // CentavosTEF refuses also gives 0 but marks it.
    std::int64_t n = 0;
    if (t.empty() || CentavosTEF(t, n)) return static_cast<double>(n) / 100.0;
    MarcarIlegivel("campo " + std::to_string(id) + " = \"" + t + "\" não é um valor");
    return 0.0;
  };

  for (int i = 0; i < c.Count(); ++i) {
    TVURuTEFLinha& l = c.Linha(i);
    const int id = l.Identificacao();
    // Copied: a look-up below reuses the file's one work line.
    TVURuInformacao v;
    v.SetAsString(l.Informacao().GetAsString());
    const std::string t = TextoCampo(v);
    switch (id) {
      case 29: Digitado = t == "True"; break;
      case 100: {
        ModalidadePagto = t;
        // The first two characters give the card type, the next two the way of payment. "0203"
        // sets Credito, ParceladoPor = parcADM and opParcelado; "01" alone sets Debito and, with
        // no second pair, opAvista. The size test keeps substr from being asked for a position
        // past the end.
        const int tipo = StrToIntDef(t.substr(0, 2), 0);
        if (tipo == 1) Debito = true;
        if (tipo == 2) Credito = true;
        const int n = t.size() > 2 ? StrToIntDef(t.substr(2, 2), 0) : 0;
        if (n == 2) ParceladoPor = parcLoja;
        if (n == 3) ParceladoPor = parcADM;
        TipoOperacao = n == 0 ? opAvista : n == 1 ? opPreDatado : (n == 2 || n == 3) ? opParcelado : opOutras;
        break;
      }
      case 101: ModalidadePagtoExtenso = t; break;
      case 102: ModalidadePagtoDescrita = t; break;
      case 105:
        DataHoraTransacaoComprovante = v.GetAsTimeStampSQL();
        // One field feeds all three times. The host time matters further down: it is the base for
        // instalments that bring no due date.
        DataHoraTransacaoHost = DataHoraTransacaoLocal = DataHoraTransacaoComprovante;
        break;
      case 106: IdCarteiraDigital = t; break;
      case 107: NomeCarteiraDigital = t; break;
      case 120: Autenticacao = t; break;
      case 121: ImagemComprovante1aVia().SetText(TrocarQuebrasLinha(t, "\r\n")); break;
      case 122: ImagemComprovante2aVia().SetText(TrocarQuebrasLinha(t, "\r\n")); break;
      case 123: TipoTransacao = v.GetAsInteger(); break;
      case 130:
        Saque = centavos(id, t);
        ValorTotal += Saque;
        break;
      case 131: Instituicao = t; break;
      case 132: CodigoBandeiraPadrao = t; break;
      case 133: NSU_TEF = t; break;
      case 134: NSU = t; break;
      case 135: CodigoAutorizacaoTransacao = t; break;
      case 136: BIN = t; break;
      case 139: ValorEntradaCDC = v.GetAsFloat(); break;
      case 140: DataEntradaCDC = v.GetAsDate(); break;
      case 156: Rede = t; break;
      case 157: Estabelecimento = t; break;
      case 158: CodigoRedeAutorizada = t; break;
      // The same code CHQ answers the library with: 1 is a company's tax id.
      case 501: TipoPessoa = v.GetAsInteger() == 1 ? 'J' : 'F'; break;
      case 502: DocumentoPessoa = t; break;
      case 504: TaxaServico = v.GetAsFloat(); break;
      case 505: case 511:
        // Two digits: a count past them is no count of instalments.
        if (!t.empty() && !ParcelasTEF(t, QtdParcelas)) {
          // Back to zero, so a refused count builds no instalments below.
          QtdParcelas = 0;
          MarcarIlegivel("campo " + std::to_string(id) + " = \"" + t + "\" não é uma quantidade de parcelas");
        }
        break;
      case 506: DataPreDatado = v.GetAsDate(); break;
      case 515: DataHoraTransacaoCancelada = v.GetAsDate(); break;
      case 516: NSUTransacaoCancelada = t; break;
      case 527: DataVencimento = v.GetAsDate(); break;
      case 589: CodigoOperadoraCelular = t; break;
      case 590: NomeOperadoraCelular = t; break;
      case 591: ValorRecargaCelular = v.GetAsFloat(); break;
      case 592: NumeroRecargaCelular = t; break;
      case 607: {
        // The value of 607 is the number of the item, and the item's other fields are looked up
        // under that same sequence: a value of 2 reads 600-002, 601-002 and so on. They are
        // searched in the whole content, so they may stand before or after this line.
        const int k = v.GetAsInteger();
        // Item 1 starts a new list, so mapping the same content again does not append the items a
        // second time.
        if (k == 1) CorrespBancarios().Clear();
        auto* cb = new TVURuTEFRespCB;
        cb->DataVencimento = data(600, k);
        cb->ValorPago = valor(601, k);
        cb->ValorOriginal = valor(602, k);
        cb->Acrescimo = valor(603, k);
        cb->Desconto = valor(604, k);
        cb->DataPagamento = data(605, k);
        cb->NSUTransacaoCB = texto(611, k);
        cb->TipoDocumento = inteiro(612, k);
        cb->NSUCancelamento = texto(623, k);
        cb->Documento = texto(624, k);
        CorrespBancarios().Add(cb);
        break;
      }
      case 609: CorrespBancarios().TotalTitulos = v.GetAsFloat(); break;
      case 610: CorrespBancarios().TotalTitulosNaoPago = v.GetAsFloat(); break;
      case 613:
        CMC7 = t;
        // Characters 21 to 26 of the CMC7 are the cheque number; a text of 20 characters or fewer
        // has none and leaves it empty.
        Cheque = t.size() > 20 ? t.substr(20, 6) : std::string();
        break;
      case 626: Banco = t; break;
      case 627: Agencia = t; break;
      case 628: AgenciaDC = t; break;
      case 629: Conta = t; break;
      case 630: ContaDC = t; break;
      case 950: NFCeSAT().CNPJCredenciadora = t; break;
      case 951: NFCeSAT().Bandeira = t; break;
      case 952: NFCeSAT().Autorizacao = t; break;
      case 953: NFCeSAT().CodCredenciadora = t; break;
      case 1002: NFCeSAT().DataExpiracao = t; break;
      case 1003: NFCeSAT().DonoCartao = t; break;
      case 1190: NFCeSAT().UltimosQuatroDigitos = t; break;
      case 4029:
        Desconto = centavos(id, t);
        ValorTotal -= Desconto;
        break;
      case 4153: CodigoPSP = t; break;
      // Gets the file's own line, not the copy. The item fields read under 607, such as 600 to
      // 605, also come through here when their own line is reached.
      default: ProcessarTipoInterno(c.Linha(i)); break;
    }
  }

  QtdLinhasComprovante = std::max(ImagemComprovante1aVia().Count(), ImagemComprovante2aVia().Count());
  // Without a single receipt line in either copy, no confirmation is asked for.
  Confirmar = QtdLinhasComprovante > 0;

  Parcelas().Clear();
  if (QtdParcelas <= 0) return;
  // The equal share, used only where an instalment brings no amount of its own.
  const double parte = ArredondarNormaABNT(ValorTotal / QtdParcelas, 2);
  double soma = 0;
  for (int i = 1; i <= QtdParcelas; ++i) {
    auto* p = new TVURuTEFRespParcela;
    if (i == 1) {
      p->Vencimento = data(140, 1);
      p->Valor = valor(524, 1);
    } else {
      // From the second instalment on, field 508 is a number of days added to the date in 140 of
      // the same sequence.
      p->Vencimento = data(140, i) + inteiro(508, i);
      p->Valor = valor(525, i);
    }
    p->NSUParcela = NSU;
    // No date arrived: the host's time plus 30 days per instalment, so the second falls 60 days
    // after the sale.
    if (p->Vencimento <= 0) p->Vencimento = DataHoraTransacaoHost + 30 * i;
    if (p->Valor <= 0) {
      if (i == QtdParcelas) {
        // With no amounts given, the last instalment absorbs the rounding. A total of 100.00 in
        // three, with a share of 33.33, leaves 100.00 - 66.66 = 33.34.
        p->Valor = ArredondarNormaABNT(ValorTotal - soma, 2);
      } else {
        p->Valor = parte;
        soma += parte;
      }
    }
    Parcelas().Add(p);
  }
}
