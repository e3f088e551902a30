// The PayGo Web response: each field is one information code of the library
// (sequence 0), its value still escaped as the driver collected it; mapped in
// the order of the content, so a later code overrides an earlier one.
#include <cmath>

#include "VURuPlataforma.h"
#include "VURuTEFDPayGoWeb.h"
#include "VURuTEFPayGoRedes.h"
#include "VURuUtilBytes.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

// A stored value back to text: the escapes to the library's ANSI bytes, then ours.
std::string TextoCampoPGWeb(const TVURuInformacao& v) {
  return BytesAnsiParaTexto(TextoEscapadoParaBytes(v.GetAsString()));
}

// A text of four characters or fewer is returned as it is, which also keeps substr within range.
std::string UltimosQuatroPGWeb(const std::string& s) { return s.size() > 4 ? s.substr(s.size() - 4) : s; }

// Instalment amounts are kept in ten-thousandths, rounded half to even, so the
// last one takes exactly what the others left of the total.
std::int64_t DezMilesimosPGWeb(double Valor) { return std::llround(ArredondarMeioPar(Valor, -4) * 10000.0); }
double DeDezMilesimosPGWeb(std::int64_t Valor) { return static_cast<double>(Valor) / 10000.0; }

// The library's amounts are cents (the request sends PWINFO_CURREXP 2):
// digits only. An empty field states nothing (0); anything else makes the
// whole reply unreadable.
double CentavosPGWeb(const std::string& Texto, const char* Nome, bool& Lido, std::string& Motivo) {
  std::int64_t c = 0;
  Lido = CentavosTEF(Texto, c);
  // The first unreadable amount stays as the reason; later ones do not replace it. "1050" gives
  // 10.50, and an empty text gives 0 with no reason recorded.
  if (!Lido && !Texto.empty() && Motivo.empty()) Motivo = std::string(Nome) + " = \"" + Texto + "\" não é um valor";
  return Lido ? static_cast<double>(c) / 100.0 : 0;
}

}  // namespace

// The loop maps the codes that stand alone. Receipts, instalments and the operator's message each
// depend on several codes, so they are worked out afterwards by look-ups, when the order of the
// lines no longer matters.
void TVURuTEFDRespPayGoWeb::ConteudoToProperty() {
  ImagemComprovante1aVia().Clear();
  ImagemComprovante2aVia().Clear();
  Debito = Credito = Digitado = false;
  // This and the cancelled transaction's date are sums built up in the loop, so they must start
  // from zero or a second mapping would add to the first.
  TaxaServico = 0;
  DataHoraTransacaoCancelada = 0;
  SetValorInformado(false);
  LimparIlegivel();
  std::string ilegivel;
  bool lido = false;

  TVURuTEFArquivo& c = Conteudo();
  for (int i = 0; i < c.Count(); ++i) {
    TVURuTEFLinha& l = c.Linha(i);
    // Lines of another sequence are skipped, except those of 899, which go through whatever their
    // sequence.
    if (l.Sequencia() != 0 && l.Identificacao() != 899) continue;
    // Copied: the look-ups below reuse the file's one work line.
    TVURuInformacao v;
    v.SetAsString(l.Informacao().GetAsString());
    const std::string t = TextoCampoPGWeb(v);
    switch (l.Identificacao()) {
      case PWINFO_TOTAMNT:
        // A total of 0 approves nothing.
        ValorTotal = CentavosPGWeb(t, "PWINFO_TOTAMNT", lido, ilegivel);
        // Both conditions count: an empty or unreadable total clears the flag through lido, and a
        // readable "0" clears it through the comparison.
        SetValorInformado(lido && ValorTotal > 0);
        break;
      case PWINFO_CURRENCY: {
        const int m = v.GetAsInteger();
        // Three codes map to 0, 1 and 2; any other keeps just its low byte, so 826 (0x33A) becomes
        // 58 (0x3A).
        Moeda = m == 986 ? 0 : m == 840 ? 1 : m == 978 ? 2 : (m & 0xFF);
        break;
      }
      case PWINFO_FISCALREF: DocumentoVinculado = t; break;
      case PWINFO_CARDTYPE:
        // Both flags are written each time, so a value other than 1 or 2 leaves the two false.
        Credito = v.GetAsInteger() == 1;
        Debito = v.GetAsInteger() == 2;
        break;
      case PWINFO_DATETIME: DataHoraTransacaoLocal = v.GetAsTimeStampSQL(); break;
      case PWINFO_REQNUM:
        NumeroLoteTransacao = v.GetAsInt64();
        NSU_TEF = t;
        break;
      case PWINFO_AUTHSYST:
        Rede = t;
        if (!Trim(t).empty())
          if (const TVURuTEFPayGoRede* rede = TabelaRedesPayGo().FindPGWeb(t)) {
            // The network's name is only a stand-by for the card brand. PWINFO_CARDNAME also fills
            // Bandeira only when it is empty, while PWINFO_CARDNAMESTD overwrites it, so a
            // standard name wins wherever it stands in the content.
            if (NFCeSAT().Bandeira.empty()) NFCeSAT().Bandeira = rede->NomePGWeb;
            NFCeSAT().CNPJCredenciadora = rede->CNPJ;
            NFCeSAT().CodCredenciadora = InteiroComZeros(rede->CodSATCFe, 3);
          }
        break;
      case PWINFO_VIRTMERCH: Estabelecimento = t; break;
      case PWINFO_FINTYPE:
        switch (v.GetAsInteger()) {
          case 2: ParceladoPor = parcADM; TipoOperacao = opParcelado; break;
          case 4: ParceladoPor = parcLoja; TipoOperacao = opParcelado; break;
          case 8: ParceladoPor = parcNenhum; TipoOperacao = opPreDatado; break;
          case 16: ParceladoPor = parcNenhum; TipoOperacao = opOutras; break;
          // Any value not listed, zero included, counts as a payment in one go.
          default: ParceladoPor = parcNenhum; TipoOperacao = opAvista; break;
        }
        break;
      case PWINFO_INSTALLMDATE: DataPreDatado = v.GetAsDate(); break;
      case PWINFO_CNFREQ: Confirmar = Trim(t) == "1"; break;
      case PWINFO_AUTLOCREF: Finalizacao = t; break;
      case PWINFO_AUTEXTREF:
        NSU = t;
        CodigoPSP = t;
        NFCeSAT().Autorizacao = t;
        break;
      case PWINFO_AUTHCODE: CodigoAutorizacaoTransacao = t; break;
      case PWINFO_AUTDATETIME: DataHoraTransacaoHost = v.GetAsTimeStampSQL(); break;
      // Discount and cashback are recorded without touching ValorTotal. An unreadable one still
      // spoils the reply, through ilegivel.
      case PWINFO_DISCOUNTAMT: Desconto = CentavosPGWeb(t, "PWINFO_DISCOUNTAMT", lido, ilegivel); break;
      case PWINFO_CASHBACKAMT: Saque = CentavosPGWeb(t, "PWINFO_CASHBACKAMT", lido, ilegivel); break;
      case PWINFO_CARDNAME:
        CodigoBandeiraPadrao = t;
        if (NFCeSAT().Bandeira.empty()) NFCeSAT().Bandeira = t;
        break;
      case PWINFO_BOARDINGTAX:
      case PWINFO_TIPAMOUNT: TaxaServico += v.GetAsFloat(); break;
      // A TDateTime holds days in its whole part and the time of day in its fraction, so adding
      // date and time gives the full moment in whichever order the two codes arrive.
      case PWINFO_TRNORIGDATE: DataHoraTransacaoCancelada += v.GetAsDate(); break;
      case PWINFO_TRNORIGNSU: NSUTransacaoCancelada = t; break;
      case PWINFO_TRNORIGAMNT: ValorOriginal = v.GetAsFloat(); break;
      case PWINFO_TRNORIGTIME: DataHoraTransacaoCancelada += v.GetAsTime(); break;
      case PWINFO_CARDENTMODE: Digitado = v.GetAsInteger() == 1 || v.GetAsInteger() == 256; break;
      case PWINFO_CARDFULLPAN:
      case PWINFO_DEFAULTCARDPARCPAN:
        BIN = t;
        // Overwrites the digits, whereas PWINFO_CARDPARCPAN fills them only when empty, so a value
        // from here prevails in either order.
        NFCeSAT().UltimosQuatroDigitos = UltimosQuatroPGWeb(t);
        break;
      case PWINFO_CARDEXPDATE: NFCeSAT().DataExpiracao = t; break;
      case PWINFO_CARDNAMESTD:
        NomeAdministradora = t;
        NFCeSAT().Bandeira = t;
        break;
      case PWINFO_CARDPARCPAN:
        if (NFCeSAT().UltimosQuatroDigitos.empty()) NFCeSAT().UltimosQuatroDigitos = UltimosQuatroPGWeb(t);
        break;
      case PWINFO_CHOLDERNAME: NFCeSAT().DonoCartao = t; break;
      case PWINFO_AUTHPOSQRCODE: QRCode = t; break;
      default: ProcessarTipoInterno(l); break;
    }
  }

  auto texto = [&](std::uint16_t Codigo) { return TextoCampoPGWeb(c.LeInformacao(Codigo, 0)); };
  auto temTexto = [&](std::uint16_t Codigo) { return !Trim(texto(Codigo)).empty(); };

  // Receipts: which copies the host wants, then the text of each.
  bool cliente = false, loja = false;
  const std::string prn = Trim(texto(PWINFO_RCPTPRN));
  // "1" asks for the customer's copy, "2" for the shop's, "3" for both, and any other text for
  // neither. With no instruction, the receipt texts that arrived decide.
  if (!prn.empty()) {
    cliente = prn == "1" || prn == "3";
    loja = prn == "2" || prn == "3";
  } else {
    cliente = temTexto(PWINFO_RCPTCHOLDER) || temTexto(PWINFO_RCPTCHSHORT);
    loja = temTexto(PWINFO_RCPTMERCH) || temTexto(PWINFO_RCPTFULL);
  }
  // The shop's copy goes to the second image and the customer's to the first. Each falls back to
  // the full receipt when its own text is blank; the customer's prefers the short version.
  if (loja) ImagemComprovante2aVia().SetText(texto(temTexto(PWINFO_RCPTMERCH) ? PWINFO_RCPTMERCH : PWINFO_RCPTFULL));
  if (cliente) {
    const std::uint16_t via = temTexto(PWINFO_RCPTCHSHORT)    ? PWINFO_RCPTCHSHORT
                              : temTexto(PWINFO_RCPTCHOLDER) ? PWINFO_RCPTCHOLDER
                                                             : PWINFO_RCPTFULL;
    ImagemComprovante1aVia().SetText(texto(via));
  }
  QtdLinhasComprovante = std::max(ImagemComprovante1aVia().Count(), ImagemComprovante2aVia().Count());

  // Instalments, 30 days apart; the last one takes what the others left.
  Parcelas().Clear();
  QtdParcelas = 0;
  if (const std::string n = texto(PWINFO_INSTALLMENTS); !n.empty() && !ParcelasTEF(n, QtdParcelas) && ilegivel.empty())
    ilegivel = "PWINFO_INSTALLMENTS = \"" + n + "\" não é uma quantidade de parcelas";
  // Marked once, after amounts and instalment count have been read, so the reply carries a single
  // reason.
  if (!ilegivel.empty()) MarcarIlegivel(ilegivel);
  if (QtdParcelas > 0) {
    TDateTime vencimento = c.LeInformacao(PWINFO_INSTALLMDATE, 0).GetAsDate();
    // No first due date: 30 days after the local date of the transaction, with the time of day
    // dropped.
    if (vencimento == 0) vencimento = DateOf(DataHoraTransacaoLocal) + 30;
    double regular = c.LeInformacao(PWINFO_INSTALLMAMNT, 0).GetAsFloat();
    if (regular == 0) regular = ArredondarNormaABNT(ValorTotal / QtdParcelas, -2);
    double primeira = c.LeInformacao(PWINFO_INSTALLM1AMT, 0).GetAsFloat();
    if (primeira == 0) primeira = regular;
    const std::int64_t total = DezMilesimosPGWeb(ValorTotal);
    std::int64_t atribuido = 0;
    for (int i = 1; i <= QtdParcelas; ++i) {
      auto* p = new TVURuTEFRespParcela();
      std::int64_t valor = 0;
      // Tested before the first-instalment case, so a single instalment takes the whole total
      // whatever first amount was sent. With a total of 100.00 and a regular amount of 33.33, two
      // instalments take 333300 each and the third gets 1000000 - 666600 = 333400, that is 33.34.
      if (i == QtdParcelas)
        valor = total - atribuido;
      else
        valor = DezMilesimosPGWeb(i == 1 ? primeira : regular);
      atribuido += valor;
      p->Valor = DeDezMilesimosPGWeb(valor);
      // The list counts from 0 and i from 1, so i - 2 is the instalment before; it must already
      // have been added.
      p->Vencimento = i == 1 ? vencimento : Parcelas()[i - 2]->Vencimento + 30;
      p->NSUParcela = NSU;
      Parcelas().Add(p);
    }
  }

  // PWINFO_INSTALLMDATE also serves as the first due date above, so the date stays only on a
  // pre-dated payment. This waits for the end because PWINFO_FINTYPE may come after the date.
  if (TipoOperacao != opPreDatado) DataPreDatado = 0;

  // What the operator is told: why it was cancelled, or the host's message.
  const bool falhou = c.LeInformacao(0, 0).GetAsInteger() != 0;
  std::string msg = texto(falhou ? PWINFO_CNCDSPMSG : PWINFO_RESULTMSG);
  if (Trim(msg).empty())
    msg = "TRANSACAO FINALIZADA";
  else if (msg[0] == '\r')
    msg.erase(0, 1);
  TextoEspecialOperador = msg;
}
