/*
 * Turns a closed sale into a signed CF-e through the SAT device, cancels it, asks about it by
 * session, and stores the reply in the database. An issue loads the sale into a TDados, hands it
 * to the communicator, copies the reply into the object's fields and then updates the sale, its
 * lines and its payments. The sale and company numbers live in the object and must be set before
 * the loading or updating steps run. The session number, saved before sending, and the archived
 * XML are the two ways back when a run stops halfway. TEmissorSAT puts this behind the closings'
 * issuer interface and passes other document types on to the issuer it wraps.
 */
#include "uGeradorSAT.h"

#include <QDirIterator>
#include <QFile>
#include <QInputDialog>
#include <QStringList>
#include <cmath>
#include <stdexcept>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "VURuCFe.h"
#include "VURuDinheiro.h"
#include "VURuSATExtratoClass.h"
#include "VURuConversao.h"
#include "uComunicadorServerSAT.h"
#include "uFormatoBR.h"
#include "uFuncoes.h"
#include "untConstSAT.h"

namespace {

// Also the base of a range: ConsultarSessao reads 6001 to 6099 as a refusal of the sale.
constexpr int kAutorizado = 6000;
constexpr int kCancelado = 7000;
// ConsultarNumeroSessao: the device has no command under that session.
constexpr int kSessaoInexistente = 11003;

// Adds the raw integers, so long sums of document amounts pick up no floating-point drift.
Currency SomaCFe(Currency a, Currency b) { return Currency::FromRaw(a.raw + b.raw); }
Currency MenosCFe(Currency a, Currency b) { return Currency::FromRaw(a.raw - b.raw); }

// Two is a minimum width: 7 becomes "07", while 101 stays "101".
QString DoisDigitosCFe(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }
QString Valor2CFe(Currency v) { return FormatoBR().FormataNumero(DoubleDeCurrency(v), 2, false); }

QString TextoCFe(const std::string& s) { return QString::fromStdString(s); }
int CodigoCFe(const std::string& s) { return QString::fromStdString(s).toInt(); }

// Builds a PostgreSQL array literal for the unnest updates, such as {1,NULL,3}. NULL must stay
// unquoted to be read as a null element, and a default-constructed QVariant counts as null. An
// empty vector gives {}.
QString ListaInteirosCFe(const std::vector<QVariant>& v) {
  QStringList s;
  for (const QVariant& x : v) s << (x.isNull() ? QStringLiteral("NULL") : QString::number(x.toLongLong()));
  return QLatin1Char('{') + s.join(QLatin1Char(',')) + QLatin1Char('}');
}
// QString::number writes a point as decimal separator whatever the locale, so 1.5 becomes 1.5000.
// A decimal comma would be taken as the separator between two elements.
QString ListaDecimaisCFe(const std::vector<Currency>& v) {
  QStringList s;
  for (Currency x : v) s << QString::number(DoubleDeCurrency(x), 'f', 4);
  return QLatin1Char('{') + s.join(QLatin1Char(',')) + QLatin1Char('}');
}
// Quotes the elements so that commas, braces or blanks inside a text don't split it. Backslashes
// are doubled before the quotes are escaped; in the other order the backslash added for a quote
// would be doubled too and the quote would end the element.
QString ListaTextosCFe(const std::vector<QString>& v) {
  QStringList s;
  for (QString x : v) s << QLatin1Char('"') + x.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\"")) + QLatin1Char('"');
  return QLatin1Char('{') + s.join(QLatin1Char(',')) + QLatin1Char('}');
}

// Empty text becomes a typed null, which lets a coalesce in the update keep the stored column.
QVariant TextoOuNuloCFe(const QString& s) { return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); }

// Whether the connection is inside a transaction block: the transaction's
// start time is then older than the statement's.
bool EmTransacao(QSqlDatabase conexao) {
  TQuery q(conexao);
  // Outside a block both functions return the same instant and the result is false.
  AbreSQL(q, QStringLiteral("select now() <> statement_timestamp()"));
  return q.Fields(0).AsBoolean();
}

}  // namespace

// One row about the sale, its customer, the company and the latest closing. Ambiente and NumCaixa
// are not in the query, so they keep the defaults given here; NumCaixa is also what gets stored as
// the sale's PDV_CODIGO.
struct GerarCFe::TCabecalho {
  QString Ambiente = QStringLiteral("P");
  int NumCaixa = 1;
  QString CpfCnpjCliente, Cliente, CpfCnpjLoja, InscEst, InscMun;
  int Regime = 0;
  QString logradouro, numero, complemento, bairro, municipio, estado;
  Currency Descto, Acresc, total_venda;
  // Key of the closing that was read. The payments query and the updates of the closing tables use
  // it, so they all touch the same closing even if the sale has several.
  int ENC_001 = 0;
};

// One sale line as stored, with prices and percentages still unrounded; Autorizar rounds them. The
// position in the vector matters, because the lines are paired with the items of the signed XML by
// index.
struct GerarCFe::TItem {
  QString codigo;
  int nItem = 0;
  QString descricao, NCM, CEST, CFOP, Unidade;
  Currency Quant;
  double Unitario = 0;
  double Descto = 0, Acresc = 0;
  QString ICMS_Origem;
  // Kept as variants so that null stays apart from zero: a null ICMS_CSOSN is sent as empty text,
  // not as "0".
  QVariant ICMS_CST, ICMS_CSOSN;
  double ICMS_Perc = 0;
  int PIS_CST = 0;
  double PIS_Perc = 0;
  int COFINS_CST = 0;
  double COFINS_Perc = 0;
  int Modalidade = 0;
  // Base reduction percentages. RedBc also enters the ICMS calculation; null counts as 0, meaning
  // no reduction.
  QVariant RedBc, RedBcSt;
  QString codigo_anp;
  double ALIQMUNICIPAL = 0, ALIQESTADUAL = 0, ALIQFEDERAL = 0;
};

// Filled by brace initialisation straight from the payments query, so the field order here must
// match the order of the selected columns.
struct GerarCFe::TPagamento {
  int formaPagto = 0;
  double Valor = 0;
  int admCartao = 999;
  int nPagto = 0;
};

// Everything read for one sale. While encontrada is false the other members are still empty and
// must not be used for a document.
struct GerarCFe::TDados {
  bool encontrada = false;
  TCabecalho cab;
  std::vector<TItem> itens;
  std::vector<TPagamento> pagamentos;
  // An instalment of the sale, needed for the text printed with the CF-e and for nothing in the
  // totals. Also brace-initialised in column order.
  struct TReceber {
    QString documento;
    QDate vencimento;
    double valor = 0;
  };
  std::vector<TReceber> receber;
};

GerarCFe::GerarCFe(QSqlDatabase conexao) : conexao_(conexao) {}
GerarCFe::~GerarCFe() = default;

// Rounds to n places while still in double and converts afterwards, so the result holds the
// rounded amount and not the full precision of the calculation.
Currency GerarCFe::Arredondar(int n, double valor) { return CurrencyDigitado(ArredondaValor(n, valor)); }

// Codes outside the four listed give zero. The reduction is the percentage taken off the base, not
// the part that remains: code "20", T 100.00, reduction 40 and rate 18 give a base of 60.00 and a
// tax of 10.80. With "00" or "101" the reduction is ignored and the same line gives 18.00.
Currency GerarCFe::CalcularICMS(const QString& codigo, Currency reducao, Currency T, Currency aliquota) {
  static const QStringList comICMS{QStringLiteral("00"), QStringLiteral("20"), QStringLiteral("90"),
                                   QStringLiteral("101")};
  if (!comICMS.contains(codigo)) return Currency();
  double base = DoubleDeCurrency(T);
  if (codigo == QLatin1String("20") || codigo == QLatin1String("90"))
    base = base * (100 - DoubleDeCurrency(reducao)) / 100;
  double valor = base * DoubleDeCurrency(aliquota) / 100;
  // A positive tax below one cent is raised to a cent instead of being left to rounding: 0.05 at
  // 7% is 0.0035 and becomes 0.01. A zero rate still gives zero.
  if (valor > 0 && valor < 0.01) valor = 0.01;
  return Arredondar(2, valor);
}

// Fills d from four reads: header, lines, payments and instalments. It takes the sale from
// iVen_001 and iEmp_001, so the caller sets those first, and it reports a missing sale through
// d.encontrada instead of throwing.
void GerarCFe::AbrirDadosVenda(TDados& d) {
  const QVariantList p{iVen_001, iEmp_001};
  TQuery q(conexao_);
  // The inner join on encerravenda makes a sale without a closing count as not found, and the
  // descending order with limit 1 picks the latest closing. A CPF or name typed for this sale wins
  // over the customer's record. The customer is left-joined, so a sale without one is still read.
  d.encontrada = AbreSQL(
      q,
      QStringLiteral(
          "select coalesce(nullif(trim(EV.VEN_CPFCONSUM), ''), C.cli_004) as CpfCnpjCliente,"
          " coalesce(nullif(trim(V.nome_cliente), ''), C.cli_002) as Cliente, EM.EMP_004 as CpfCnpjLoja,"
          " EM.EMP_005 as InscEst, EM.EMP_006 as InscMun, coalesce(EM.CRT_CODIGO, 0) as Regime,"
          " C.cep_004 as logradouro, C.cli_008 as numero, C.cli_009 as complemento, C.cep_003 as bairro,"
          " C.cidade_desc as municipio, C.uf as estado, EV.ENC_007 as Descto, EV.ENC_006 as Acresc, EV.ENC_001,"
          " coalesce(R.valor_venda, V.ven_009) as total_venda"
          " from venda V join encerravenda EV on EV.ven_001 = V.ven_001 and EV.emp_001 = V.emp_001"
          " left join encerramento_reserva R on R.id_empresa = V.emp_001 and R.id_venda = V.ven_001"
          " and not R.somente_documento"
          " join empresas EM on EM.emp_001 = V.emp_001"
          " left join clientes C on C.cli_001 = V.cli_001 and C.emp_001 = V.emp_001"
          " where V.ven_001 = :VENDA and V.emp_001 = :EMPRESA order by EV.enc_001 desc limit 1"),
      p);
  // Without a header there is no closing key for the payments query, so the remaining reads are
  // skipped.
  if (!d.encontrada) return;
  TCabecalho& c = d.cab;
  c.CpfCnpjCliente = q.FieldByName(QStringLiteral("CpfCnpjCliente")).AsString().trimmed();
  c.Cliente = q.FieldByName(QStringLiteral("Cliente")).AsString();
  c.CpfCnpjLoja = q.FieldByName(QStringLiteral("CpfCnpjLoja")).AsString();
  c.InscEst = q.FieldByName(QStringLiteral("InscEst")).AsString();
  c.InscMun = q.FieldByName(QStringLiteral("InscMun")).AsString();
  c.Regime = q.FieldByName(QStringLiteral("Regime")).AsInteger();
  c.logradouro = q.FieldByName(QStringLiteral("logradouro")).AsString();
  c.numero = q.FieldByName(QStringLiteral("numero")).AsString();
  c.complemento = q.FieldByName(QStringLiteral("complemento")).AsString();
  c.bairro = q.FieldByName(QStringLiteral("bairro")).AsString();
  c.municipio = q.FieldByName(QStringLiteral("municipio")).AsString();
  c.estado = q.FieldByName(QStringLiteral("estado")).AsString();
  c.Descto = CurrencyDigitado(q.FieldByName(QStringLiteral("Descto")).AsFloat());
  c.Acresc = CurrencyDigitado(q.FieldByName(QStringLiteral("Acresc")).AsFloat());
  c.ENC_001 = q.FieldByName(QStringLiteral("ENC_001")).AsInteger();
  c.total_venda = CurrencyDigitado(q.FieldByName(QStringLiteral("total_venda")).AsFloat());
  q.Close();

  // Lines of 0.01 or less and lines not active (0 to 3) are not part of the
  // CF-e. The unit is left-joined: a product without one is refused by the
  // communicator ("Prod_Unidade") rather than silently left out of the CF-e.
  AbreSQL(q,
          QStringLiteral(
              "select M.MAT_001 as codigo, I.ITE_001 as nItem, M.MAT_003 as descricao, M.NCM, M.CEST,"
              " M.CFOP_CONSUMIDOR as CFOP, U.UNI_003 as Unidade, I.ITE_002 as Quant, I.ITE_003 as Unitario,"
              " coalesce(I.desconto, 0) as Descto, coalesce(I.acrescimo, 0) as Acresc,"
              " M.ORM_CODIGO as ICMS_Origem, M.CST_CONSUMIDOR as ICMS_CST, M.CSO_CODIGO as ICMS_CSOSN,"
              " M.ICMS as ICMS_Perc, M.PIS_CODIGO_SAIDA as PIS_CST, M.PIS as PIS_Perc,"
              " M.COF_CODIGO_SAIDA as COFINS_CST, M.COFINS as COFINS_Perc, 0 as Modalidade,"
              " M.REDBASECALCICMS as RedBc, M.REDBASECALCST as RedBcSt, M.codigo_anp,"
              " coalesce(T.aliqmunicipal, E.ALIQMUNICIPALPADRAO, 0) as ALIQMUNICIPAL,"
              " coalesce(T.aliqestadual, E.ALIQESTADUALPADRAO, 0) as ALIQESTADUAL,"
              " coalesce(T.aliqfednacional, E.ALIQFEDNACIONALPADRAO, 0) as ALIQFEDERAL"
              " from vendaitem I join materiais M on M.mat_001 = I.mat_001 and M.emp_001 = I.emp_001"
              " left join unidades U on U.uni_001 = M.uni_001 and U.emp_001 = M.emp_001"
              " join empresas E on E.emp_001 = I.emp_001"
              " left join lateral (select b.aliqmunicipal, b.aliqestadual, b.aliqfednacional from ibpt b"
              "  where b.ncm = M.NCM order by b.ibpt_001 limit 1) T on true"
              " where I.ven_001 = :VENDA and I.emp_001 = :EMPRESA and I.SIT_001 not in (0, 1, 2, 3)"
              " and I.ITE_003 > 0.01 order by I.ITE_001"),
          p);
  // Rows arrive ordered by ITE_001 and are stored in that order; AtualizarDadosVendaCFe relies on
  // it to pair them with the items of the XML.
  for (; !q.Eof(); q.Next()) {
    TItem it;
    it.codigo = q.FieldByName(QStringLiteral("codigo")).AsString();
    it.nItem = q.FieldByName(QStringLiteral("nItem")).AsInteger();
    it.descricao = q.FieldByName(QStringLiteral("descricao")).AsString();
    it.NCM = q.FieldByName(QStringLiteral("NCM")).AsString();
    it.CEST = q.FieldByName(QStringLiteral("CEST")).AsString();
    it.CFOP = q.FieldByName(QStringLiteral("CFOP")).AsString();
    it.Unidade = q.FieldByName(QStringLiteral("Unidade")).AsString();
    it.Quant = CurrencyDigitado(q.FieldByName(QStringLiteral("Quant")).AsFloat());
    it.Unitario = q.FieldByName(QStringLiteral("Unitario")).AsFloat();
    it.Descto = q.FieldByName(QStringLiteral("Descto")).AsFloat();
    it.Acresc = q.FieldByName(QStringLiteral("Acresc")).AsFloat();
    it.ICMS_Origem = q.FieldByName(QStringLiteral("ICMS_Origem")).AsString();
    it.ICMS_CST = q.FieldByName(QStringLiteral("ICMS_CST")).Value();
    it.ICMS_CSOSN = q.FieldByName(QStringLiteral("ICMS_CSOSN")).Value();
    it.ICMS_Perc = q.FieldByName(QStringLiteral("ICMS_Perc")).AsFloat();
    it.PIS_CST = q.FieldByName(QStringLiteral("PIS_CST")).AsInteger();
    it.PIS_Perc = q.FieldByName(QStringLiteral("PIS_Perc")).AsFloat();
    it.COFINS_CST = q.FieldByName(QStringLiteral("COFINS_CST")).AsInteger();
    it.COFINS_Perc = q.FieldByName(QStringLiteral("COFINS_Perc")).AsFloat();
    it.Modalidade = q.FieldByName(QStringLiteral("Modalidade")).AsInteger();
    it.RedBc = q.FieldByName(QStringLiteral("RedBc")).Value();
    it.RedBcSt = q.FieldByName(QStringLiteral("RedBcSt")).Value();
    it.codigo_anp = q.FieldByName(QStringLiteral("codigo_anp")).AsString();
    // These three rates come from the first ibpt row of the product's NCM, then from the company's
    // standard rate, then zero. Taking a single ibpt row keeps a sale line from appearing twice
    // when an NCM has several.
    it.ALIQMUNICIPAL = q.FieldByName(QStringLiteral("ALIQMUNICIPAL")).AsFloat();
    it.ALIQESTADUAL = q.FieldByName(QStringLiteral("ALIQESTADUAL")).AsFloat();
    it.ALIQFEDERAL = q.FieldByName(QStringLiteral("ALIQFEDERAL")).AsFloat();
    d.itens.push_back(std::move(it));
  }
  q.Close();

  // The amount is what the customer handed over: the stored value plus the cash change. A payment
  // stored as 50.00 with 10.00 of change goes to the CF-e as 60.00. Filtering by ENC_001 leaves
  // out the payments of earlier closings.
  AbreSQL(q,
          QStringLiteral("select F.SFI_CODIGO as formaPagto, P.ITE_003 + coalesce(P.troco_dinheiro, 0) as Valor,"
                         " 999 as admCartao, P.ITE_001 as nPagto"
                         " from encerravendaitem P join formapgto F on F.FOR_001 = P.id_formapgto"
                         " and F.emp_001 = P.emp_001"
                         " join encerravenda EV on EV.enc_001 = P.enc_001 and EV.emp_001 = P.emp_001"
                         " where EV.ven_001 = :VENDA and EV.emp_001 = :EMPRESA and EV.enc_001 = :ENC"
                         " order by P.ITE_001"),
          {iVen_001, iEmp_001, c.ENC_001});
  for (; !q.Eof(); q.Next())
    d.pagamentos.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsFloat(), q.Fields(2).AsInteger(),
                            q.Fields(3).AsInteger()});
  q.Close();

  AbreSQL(q,
          QStringLiteral("select documento, data_vencimento, valor from creceber where id_venda = :VENDA"
                         " and id_empresa = :EMPRESA order by data_vencimento, id_creceber"),
          p);
  for (; !q.Eof(); q.Next())
    d.receber.push_back({q.Fields(0).AsString(), q.Fields(1).AsDateTime().date(), q.Fields(2).AsFloat()});
}

// Returns true once the device has signed, even if the database write failed; gravado tells the
// two apart, so a caller must check both. False means no document was issued. A document signed
// but not readable leaves by exception, through LerNovamente.
bool GerarCFe::Autorizar(int Ven_001, int Emp_001) {
  iVen_001 = Ven_001;
  iEmp_001 = Emp_001;
  gravado = true;
  // The device may take seconds: nothing of this station may be locked meanwhile.
  if (EmTransacao(conexao_))
    throw std::logic_error("GerarCFe::Autorizar dentro de uma transação: nada pode ficar travado enquanto o SAT responde");
  AutorizarCFe a;
  TDados d;
  AbrirDadosVenda(d);
  // No communicator is involved yet: -1 is a local code, set with the message so the caller can
  // show a reason.
  if (!d.encontrada) {
    codigoRet = -1;
    mensagem = QStringLiteral("Venda não encontrada ou não encerrada.");
    return false;
  }
  const TCabecalho& c = d.cab;

  // With no CPF/CNPJ on record the operator is asked, and the code waits here for the answer.
  // Cancelling the dialog or leaving it blank does not stop the issue; an empty recipient is
  // passed on.
  if (!c.CpfCnpjCliente.isEmpty()) {
    a.addDestinatario(c.CpfCnpjCliente, c.Cliente);
  } else {
    QInputDialog dlg;
    dlg.setObjectName(QStringLiteral("dlgCPFCNPJ"));
    dlg.setWindowTitle(QStringLiteral("CPF/CNPJ"));
    dlg.setLabelText(QStringLiteral("Digite o CPF/CNPJ"));
    dlg.setTextValue(QString());
    const QString cpf = ExecutaModal(dlg) == QDialog::Accepted ? dlg.textValue().trimmed() : QString();
    a.addDestinatario(cpf, QString());
  }
  a.addEmitente(c.CpfCnpjLoja, c.InscEst, c.InscMun, c.Regime);
  a.addLocalEntrega(c.logradouro, c.numero, c.complemento, c.bairro, c.municipio, c.estado);

  const Currency D_ = c.Descto;
  // Not const, because it is cleared once the surcharge has become a product line.
  Currency S = c.Acresc;
  // While a closing holds the sale its total is the claim's: the sale row gets
  // it only when the closing finishes, after the document.
  const Currency total = c.total_venda;
  Currency totEst, totMun, totFed, totTrib;
  for (const TItem& r : d.itens) {
    const Currency descto = Arredondar(2, r.Descto), outros = Arredondar(2, r.Acresc);
    // The price is rounded before it is multiplied, so the line total agrees with the unit price
    // that is sent.
    const Currency unitario = Arredondar(2, r.Unitario);
    const Currency quantidade = r.Quant;
    // Line total after its own discount and surcharge, and the base for the taxes below. Quantity
    // 0.5 at 10.00 with 0.50 off and 0.20 added gives 5.00 - 0.50 + 0.20 = 4.70.
    const Currency T =
        SomaCFe(MenosCFe(Arredondar(2, DoubleDeCurrency(quantidade) * DoubleDeCurrency(unitario)), descto), outros);
    // Approximate tax burden per level of government, from percentages. Each part is rounded
    // before it is added, so the line's total and the sale's three subtotals add up to the printed
    // sum: rates of 18, 0 and 13.45 on 100.00 give 18.00, 0.00 and 13.45, together 31.45.
    const Currency E = Arredondar(2, r.ALIQESTADUAL / 100 * DoubleDeCurrency(T));
    const Currency M = Arredondar(2, r.ALIQMUNICIPAL / 100 * DoubleDeCurrency(T));
    const Currency F = Arredondar(2, r.ALIQFEDERAL / 100 * DoubleDeCurrency(T));
    totEst = SomaCFe(totEst, E);
    totMun = SomaCFe(totMun, M);
    totFed = SomaCFe(totFed, F);
    const Currency vTrib = Arredondar(2, DoubleDeCurrency(E) + DoubleDeCurrency(M) + DoubleDeCurrency(F));
    totTrib = SomaCFe(totTrib, vTrib);

    TProdutoCFe p;
    p.codigo = r.codigo;
    p.descricao = r.descricao;
    p.NCM = r.NCM;
    p.CEST = r.CEST;
    p.CFOP = r.CFOP;
    p.unidade = r.Unidade;
    p.quantidade = quantidade;
    p.unitario = unitario;
    p.arredTrunc = QStringLiteral("A");
    p.descto = descto;
    p.outros = outros;
    p.vTrib12741 = vTrib;
    p.ICMS_Origem = r.ICMS_Origem;
    // Regime 3 uses the two-digit CST, the others the CSOSN. A null CSOSN becomes empty text, for
    // which CalcularICMS returns zero; a null CST converts to 0 and so becomes "00", which is
    // taxed on the full amount.
    p.ICMS_CSTCSOSN = c.Regime == 3 ? DoisDigitosCFe(r.ICMS_CST.toInt())
                                    : (r.ICMS_CSOSN.isNull() ? QString() : QString::number(r.ICMS_CSOSN.toInt()));
    p.ICMS_Perc = Arredondar(2, r.ICMS_Perc);
    // Needs ICMS_CSTCSOSN and ICMS_Perc, so it must stay below the lines that set them.
    p.ICMS_Valor = CalcularICMS(p.ICMS_CSTCSOSN, Arredondar(2, r.RedBc.toDouble()), T, p.ICMS_Perc);
    p.PIS_CST = DoisDigitosCFe(r.PIS_CST);
    p.PIS_Perc = Arredondar(2, r.PIS_Perc);
    p.PIS_vBC = T;
    // Worked out from the rounded rate on the whole line total, whatever the CST says; a rate of
    // 1.65 on 100.00 gives 1.65. COFINS follows the same pattern.
    p.PIS_Valor = Arredondar(2, DoubleDeCurrency(p.PIS_Perc) / 100 * DoubleDeCurrency(T));
    p.COFINS_CST = DoisDigitosCFe(r.COFINS_CST);
    p.COFINS_Perc = Arredondar(2, r.COFINS_Perc);
    p.COFINS_vBC = T;
    p.COFINS_Valor = Arredondar(2, DoubleDeCurrency(p.COFINS_Perc) / 100 * DoubleDeCurrency(T));
    p.codigo_anp = r.codigo_anp;
    a.addProduto(p);
  }
  // The sale's surcharge (the waiter's service fee) goes as a line of its own,
  // never as a subtotal surcharge.
  if (S.raw > 0) {
    // Added after the sale's own items, so it comes last and does not shift the positions by which
    // those items are later matched to their rows.
    TProdutoCFe p;
    p.codigo = QStringLiteral("999999");
    p.descricao = QStringLiteral("Taxa de Serviços de Garçom");
    p.NCM = QStringLiteral("99999999");
    p.CFOP = QStringLiteral("5949");
    p.unidade = QStringLiteral("UN");
    p.quantidade = CurrencyDigitado(1);
    p.unitario = S;
    p.arredTrunc = QStringLiteral("A");
    p.ICMS_Origem = QStringLiteral("0");
    p.ICMS_CSTCSOSN = QStringLiteral("400");
    p.PIS_CST = QStringLiteral("07");
    p.COFINS_CST = QStringLiteral("07");
    // Copies the code of the last item; the test keeps back() from being called on an empty list,
    // which is undefined behaviour.
    p.codigo_anp = d.itens.empty() ? QString() : d.itens.back().codigo_anp;
    a.addProduto(p);
    // Cleared so that addTotais does not count the surcharge a second time on top of its product
    // line.
    S = Currency();
  }
  a.addTotais(D_, S, totTrib, total);

  QString receber;
  // Lists the instalments by due date for the printed message. Entries end in a semicolon, and the
  // block is left out completely when the sale has no receivables.
  if (!d.receber.empty()) {
    receber = QStringLiteral("Documento    Vencimento    Valor;");
    for (const auto& r : d.receber)
      receber += AlinhaTexto(r.documento, QStringLiteral("E"), 16, QStringLiteral(".")) +
                 AlinhaTexto(FormatoBR().FormataData(r.vencimento), QStringLiteral("E"), 16, QStringLiteral(".")) +
                 QStringLiteral("R$ ") + Valor2CFe(CurrencyDigitado(r.valor)) + QLatin1Char(';');
    receber += QStringLiteral(" ;");
  }
  const QString tributos = QStringLiteral("Tributos Incidentes Lei Federal 12.741/12 - Total R$ ") + Valor2CFe(totTrib) +
                           QStringLiteral(" ;Federal R$ ") + Valor2CFe(totFed) + QStringLiteral(" ;Estadual R$ ") +
                           Valor2CFe(totEst) + QStringLiteral(" ;Municipal R$ ") + Valor2CFe(totMun);
  a.addGeral(c.NumCaixa, c.Ambiente, receber + tributos);
  // Payments go in the order they were read; the write-back after signing counts on that order.
  for (const TPagamento& p : d.pagamentos) a.addFormasPagto(p.formaPagto, CurrencyDigitado(p.Valor), p.admCartao);

  // Must be set before transmitir. Through this callback TEmissorSAT saves the session number
  // ahead of the sale being sent.
  a.OnGetNumeroSessao = OnGetNumeroSessao;
  if (OnPrepararExtrato) OnPrepararExtrato(a);
  TRetornoCFe r;
  // Copies the reply into the object from its destructor, so the code, message and session number
  // reach the caller even when transmitir throws.
  struct Saida {
    TRetornoCFe& r;
    GerarCFe& g;
    ~Saida() { g.LerRetorno(r); }
  };
  bool ok = false;
  {
    // The inner block makes the copy happen right after the transmission. At function scope it
    // would run on return and overwrite the message that GravarAutorizacao sets for a failed
    // write, and LerNovamente would start from a stale one.
    Saida s{r, *this};
    ok = a.transmitir(r);
  }
  // The device signed but the document could not be read. Returning false here would look like a
  // refusal and invite a second CF-e for the same sale, so the session is queried instead.
  if (!ok && r.codigoRetorno == kAutorizado && r.lerNovamente) return LerNovamente(r.numeroSessao);
  if (!ok) return false;
  // A failed write changes gravado and mensagem, not the result, because the document exists by
  // now.
  gravado = GravarAutorizacao(d, r);
  return true;
}

// Returns true when the session query brings the document back and throws otherwise; it does not
// return false, since that would mean nothing was issued.
bool GerarCFe::LerNovamente(int sessao) {
  // Saved first, because ConsultarSessao replaces mensagem, codigoRet and numeroSessao with those
  // of its own reply.
  const QString recebida = mensagem;
  if (ConsultarSessao(iVen_001, iEmp_001, sessao) == TSituacaoDocumento::Emitido) return true;
  // Issued, document to be read again: the claim keeps the session, and the next
  // attempt asks the device for it instead of signing a second CF-e.
  codigoRet = kAutorizado;
  // Puts back the session of the sale's command, which the query's reply has just overwritten, so
  // the caller can still look the document up.
  numeroSessao = sessao;
  mensagem = recebida;
  throw Exception(QStringLiteral("CF-e emitido pelo SAT na sessão %1, mas o documento assinado não pôde ser lido"
                                 " nem consultado agora. A venda fica emitida, com o CF-e a ler novamente do"
                                 " equipamento na próxima tentativa; não emita outro documento.\r\n%2")
                      .arg(sessao)
                      .arg(recebida)
                      .toStdString());
}

// Makes the last reply visible to callers, for refusals as well as successes. It leaves gravado
// alone, as that describes the database and not the device.
void GerarCFe::LerRetorno(const TRetornoCFe& r) {
  codigoRet = r.codigoRetorno;
  mensagem = r.Mensagem;
  numeroSessao = r.numeroSessao;
  numeroCFe = r.numCFe;
  chave = r.Chave;
  serie = r.serieSAT;
  emissao = r.DataHoraEmissao;
  tipoFiscal = r.tipo_fiscal;
  impresso = r.impresso;
  erroImpressao = r.erroImpressao;
}

// Stores a signed document and reports failure as false plus a message instead of an exception.
// Both updates share one transaction, so the sale's key and the details of its lines are committed
// together. It also serves documents recovered by session query or from the archive.
bool GerarCFe::GravarAutorizacao(const TDados& d, const TRetornoCFe& r) {
  try {
    TransacaoBanco t(conexao_);
    AtualizarSituacaoCFe(r.Chave, QString(), r.serieSAT, r.numeroSessao, r.numCFe, r.DataHoraEmissao);
    AtualizarDadosVendaCFe(r.XML, r.tipo_fiscal, d);
    t.Commit();
    return true;
  } catch (const EAbort&) {
    // An abort is passed on to the caller and not turned into a "not stored" result. This handler
    // has to stand before the general one, since handlers are tried in order.
    throw;
  } catch (const std::exception& e) {
    // The device signed: the sale is issued whatever failed here. Told apart
    // from a plain success; the columns are written again from the archive.
    mensagem = QStringLiteral("CF-e emitido, não gravado: ") + QString::fromUtf8(e.what());
    return false;
  }
}

// Builds one update for both authorisation and cancellation; an empty key leaves out the columns
// of that operation. The values are appended in the order in which their placeholders enter the
// SQL text, so a new column needs both added at the same point.
void GerarCFe::AtualizarSituacaoCFe(const QString& ChaveAut, const QString& ChaveCanc, const QString& serie,
                                    int sessao, int numCFe, const QDateTime& dhEmissao) {
  // A serial the run has not learnt yet (a cancellation before any sale) keeps
  // the one stored; a session not known (a rewrite from the archive) too.
  QString sql = QStringLiteral("update venda set VEN_033 = coalesce(:sessao, VEN_033),"
                               " VEN_036 = coalesce(:serie, VEN_036)");
  QVariantList v{sessao > 0 ? QVariant(sessao) : QVariant(QMetaType(QMetaType::Int)), TextoOuNuloCFe(serie.trimmed())};
  // Cancelar passes an empty key, number 0 and a null date. Without this test those would wipe the
  // authorisation data of the sale.
  if (!ChaveAut.isEmpty()) {
    sql += QStringLiteral(", VEN_038 = :chave, VEN_037 = :emissao, numero_cupom = :numero");
    // An invalid date is stored as null.
    v << ChaveAut << (dhEmissao.isValid() ? QVariant(dhEmissao) : QVariant(QMetaType(QMetaType::QDateTime)))
      << numCFe;
  }
  if (!ChaveCanc.isEmpty()) {
    sql += QStringLiteral(", VEN_034 = :chavecanc");
    v << ChaveCanc;
  }
  sql += QStringLiteral(" where ven_001 = :venda and emp_001 = :empresa");
  v << iVen_001 << iEmp_001;
  ExecutaSQLParametros(conexao_, sql, v);
}

// Takes the tax figures from the signed XML and not from the values sent, so the columns match the
// document itself. Runs inside the transaction opened by GravarAutorizacao.
void GerarCFe::AtualizarDadosVendaCFe(const QString& XML, const QString& tipo_fiscal, const TDados& d) {
  VURuCFe::TCFe cfe;
  cfe.SetXMLString(XML.toStdString());
  // Decides which code column gets a value: the CST under the normal regime, the CSOSN otherwise,
  // with null in the other one.
  const bool normal = cfe.Emit.cRegTrib == RTRegimeNormal;
  ExecutaSQLParametros(conexao_,
                       QStringLiteral("update venda set PDV_CODIGO = :caixa, CRT_CODIGO = :crt, TIPOFISCAL = :tipo"
                                      " where ven_001 = :venda and emp_001 = :empresa"),
                       {d.cab.NumCaixa, int(cfe.Emit.cRegTrib), tipo_fiscal, iVen_001, iEmp_001});
  // 23 marks the closing as written. RegravaPendentes and VendasCFePendentes pick up sales without
  // it, and since it belongs to the same transaction as the line updates, a failed write leaves
  // the sale pending.
  ExecutaSQLParametros(conexao_,
                       QStringLiteral("update encerravenda set VEN_SATSTATUS = 23 where enc_001 = :enc"
                                      " and emp_001 = :empresa and ven_001 = :venda"),
                       {d.cab.ENC_001, iEmp_001, iVen_001});

  // One statement for every line: the n-th item of the CF-e is the n-th line
  // read; the service-fee line has none.
  std::vector<QVariant> ite, orm, cst, cso, pisc, cofc, mod;
  // Parallel arrays: the same index means the same sale line. The loop must push exactly one entry
  // into each of them, because unnest pads shorter arrays with nulls instead of failing.
  std::vector<Currency> icmsp, icmsv, pisp, pisv, cofp, cofv, redicms, redst;
  std::vector<QString> cfop;
  // Stops at the shorter list. Three sale lines plus a service fee give four XML items and n = 3,
  // so the fee is never matched to a row.
  const int n = std::min(cfe.Det.Count(), int(d.itens.size()));
  for (int i = 0; i < n; ++i) {
    const VURuCFe::TDetCollectionItem& it = *cfe.Det.GetItem(i);
    const TItem& row = d.itens[std::size_t(i)];
    const auto& icms = it.Imposto.ICMS;
    // The row's own ITE_001 is the key of the update; the index i only links the XML item to that
    // row.
    ite.emplace_back(row.nItem);
    orm.emplace_back(CodigoCFe(OrigemMercadoriaParaCodigo(icms.orig)));
    cst.push_back(normal ? QVariant(CodigoCFe(CSTIcmsParaCodigo(icms.CST))) : QVariant());
    cso.push_back(normal ? QVariant() : QVariant(CodigoCFe(CSOSNIcmsParaCodigo(icms.CSOSN))));
    icmsp.push_back(icms.pICMS);
    icmsv.push_back(icms.vICMS);
    pisc.emplace_back(CodigoCFe(CstPisParaCodigo(it.Imposto.PIS.CST)));
    pisp.push_back(it.Imposto.PIS.pPIS);
    pisv.push_back(it.Imposto.PIS.vPIS);
    cofc.emplace_back(CodigoCFe(CstCofinsParaCodigo(it.Imposto.COFINS.CST)));
    cofp.push_back(it.Imposto.COFINS.pCOFINS);
    cofv.push_back(it.Imposto.COFINS.vCOFINS);
    mod.emplace_back(row.Modalidade);
    cfop.push_back(TextoCFe(it.Prod.CFOP));
    // Each reduction to its own column.
    redicms.push_back(CurrencyDigitado(row.RedBc.toDouble()));
    // The reductions come from the product data read with the sale, not from the XML; null is
    // stored as 0.
    redst.push_back(CurrencyDigitado(row.RedBcSt.toDouble()));
  }
  if (n > 0)
    ExecutaSQLParametros(
        conexao_,
        QStringLiteral(
            "update vendaitem v set ORM_CODIGO = u.orm, CST_CONSUMIDOR = u.cst, CSO_CODIGO = u.cso,"
            " ICMS_PERC = u.icmsp, ICMS_VALOR = u.icmsv, PIS_CODIGO_SAIDA = u.pisc, PIS_PERC = u.pisp,"
            " PIS_VALOR = u.pisv, COF_CODIGO_SAIDA = u.cofc, COFINS_PERC = u.cofp, COFINS_VALOR = u.cofv,"
            " MOD_CODIGO = u.modc, CFOP_CONSUMIDOR = u.cfop, REDBASECALCICMS = u.redicms, REDBASECALCST = u.redst"
            " from unnest(cast(:ite as integer[]), cast(:orm as integer[]), cast(:cst as integer[]),"
            " cast(:cso as integer[]), cast(:icmsp as numeric[]), cast(:icmsv as numeric[]),"
            " cast(:pisc as integer[]), cast(:pisp as numeric[]), cast(:pisv as numeric[]),"
            " cast(:cofc as integer[]), cast(:cofp as numeric[]), cast(:cofv as numeric[]),"
            " cast(:modc as integer[]), cast(:cfop as varchar[]), cast(:redicms as numeric[]),"
            " cast(:redst as numeric[]))"
            " as u(ite, orm, cst, cso, icmsp, icmsv, pisc, pisp, pisv, cofc, cofp, cofv, modc, cfop, redicms, redst)"
            " where v.emp_001 = :empresa and v.ven_001 = :venda and v.ite_001 = u.ite"),
        {ListaInteirosCFe(ite), ListaInteirosCFe(orm), ListaInteirosCFe(cst), ListaInteirosCFe(cso), ListaDecimaisCFe(icmsp),
         ListaDecimaisCFe(icmsv), ListaInteirosCFe(pisc), ListaDecimaisCFe(pisp), ListaDecimaisCFe(pisv), ListaInteirosCFe(cofc),
         ListaDecimaisCFe(cofp), ListaDecimaisCFe(cofv), ListaInteirosCFe(mod), ListaTextosCFe(cfop), ListaDecimaisCFe(redicms),
         ListaDecimaisCFe(redst), iEmp_001, iVen_001});

  // Payments are matched by position as well, but the codes written come from the rows read; the
  // XML just limits how many are updated.
  std::vector<QVariant> npag, forma;
  const int m = std::min(cfe.Pagto.Count(), int(d.pagamentos.size()));
  for (int i = 0; i < m; ++i) {
    npag.emplace_back(d.pagamentos[std::size_t(i)].nPagto);
    forma.emplace_back(d.pagamentos[std::size_t(i)].formaPagto);
  }
  if (m > 0)
    ExecutaSQLParametros(conexao_,
                         QStringLiteral("update encerravendaitem e set SFI_CODIGO = u.forma"
                                        " from unnest(cast(:npag as integer[]), cast(:forma as integer[]))"
                                        " as u(npag, forma)"
                                        " where e.emp_001 = :empresa and e.enc_001 = :enc and e.ite_001 = u.npag"),
                         {ListaInteirosCFe(npag), ListaInteirosCFe(forma), iEmp_001, d.cab.ENC_001});
}

// Cancels by the key and emission date stored with the sale. The closing is left-joined, so a sale
// without one is still found. False means the sale does not exist or the device did not cancel,
// with the reason in codigoRet and mensagem.
bool GerarCFe::Cancelar(int Ven_001, int Emp_001) {
  iVen_001 = Ven_001;
  iEmp_001 = Emp_001;
  CancelarCFe a;
  TQuery q(conexao_);
  if (!AbreSQL(q,
               QStringLiteral("select V.VEN_033 as Sessao, V.VEN_034 as Chave, E.EMP_004 as EmitCNPJ,"
                              " V.VEN_037 as DataHoraEmissao, V.VEN_038 as ChaveAut, EV.VEN_CPFCONSUM as DestCNPJCPF"
                              " from venda V left join encerravenda EV on EV.ven_001 = V.ven_001"
                              " and EV.emp_001 = V.emp_001 join empresas E on E.emp_001 = V.emp_001"
                              " left join clientes C on C.cli_001 = V.cli_001 and C.emp_001 = V.emp_001"
                              " where V.ven_001 = :VENDA and V.emp_001 = :EMPRESA order by EV.enc_001 desc limit 1"),
               {Ven_001, Emp_001})) {
    codigoRet = -1;
    mensagem = QStringLiteral("Venda não encontrada.");
    return false;
  }
  a.addGeral(1, QStringLiteral("P"), q.FieldByName(QStringLiteral("EmitCNPJ")).AsString(),
             q.FieldByName(QStringLiteral("DataHoraEmissao")).AsDateTime(),
             q.FieldByName(QStringLiteral("ChaveAut")).AsString(),
             q.FieldByName(QStringLiteral("DestCNPJCPF")).AsString());
  // The values have been copied into the request, so no result set stays open while the device
  // works.
  q.Close();
  if (OnPrepararExtrato) OnPrepararExtrato(a);
  TRetornoCFe r;
  bool ok = false;
  {
    // Same device as in Autorizar: the reply is copied when the block ends, including when
    // transmitir throws.
    struct Saida {
      TRetornoCFe& r;
      GerarCFe& g;
      ~Saida() { g.LerRetorno(r); }
    } s{r, *this};
    ok = a.transmitir(r);
  }
  if (!ok) return false;
  // The device cancelled: its key is recorded in a transaction of its own.
  TransacaoBanco t(conexao_);
  // With an empty authorisation key the 0 and the null date are ignored; the update adds the
  // cancellation key and refreshes session and serial if they are known. A database error here is
  // not caught and reaches the caller, although the device has already cancelled.
  AtualizarSituacaoCFe(QString(), r.Chave, r.serieSAT, r.numeroSessao, 0, QDateTime());
  t.Commit();
  return true;
}

// Asks about the session stored with the sale and shows the reply to the operator. The object's
// fields change but the database does not. A sale that is not found is queried as session 0.
void GerarCFe::Consultar(int Ven_001, int Emp_001) {
  iVen_001 = Ven_001;
  iEmp_001 = Emp_001;
  TQuery q(conexao_);
  AbreSQL(q, QStringLiteral("select VEN_033 from venda where ven_001 = :VENDA and emp_001 = :EMPRESA"),
          {Ven_001, Emp_001});
  ConsultarCFe c;
  c.addGeral(QStringLiteral("P"), q.Eof() ? 0 : q.Fields(0).AsInteger());
  TRetornoCFe r;
  c.transmitir(r);
  LerRetorno(r);
  MostraInformacao(QString::number(r.codigoRetorno) + QStringLiteral("\r") + r.Mensagem);
}

// Settles whether a sale was signed, from the reply kept under its session. 11003 or, say, 6010
// gives NaoEmitido; 6000 with a key gives Emitido and stores the document; anything else, 6000
// without a key included, gives Desconhecida. Only NaoEmitido tells the caller that nothing was
// signed.
TSituacaoDocumento GerarCFe::ConsultarSessao(int Ven_001, int Emp_001, int sessao) {
  iVen_001 = Ven_001;
  iEmp_001 = Emp_001;
  gravado = true;
  ConsultarCFe c;
  c.addGeral(QStringLiteral("P"), sessao);
  TRetornoCFe r;
  c.transmitir(r);
  LerRetorno(r);
  if (r.codigoRetorno == kSessaoInexistente) return TSituacaoDocumento::NaoEmitido;
  // The reply of the sale's own command: refused under that session (60xx), the
  // device signed nothing.
  if (r.codigoRetorno > kAutorizado && r.codigoRetorno < kAutorizado + 100) return TSituacaoDocumento::NaoEmitido;
  if (r.codigoRetorno != kAutorizado || r.Chave.isEmpty()) return TSituacaoDocumento::Desconhecida;
  TDados d;
  AbrirDadosVenda(d);
  // A missing sale or a failed write shows in gravado, while the answer stays Emitido because the
  // device has signed.
  gravado = d.encontrada && GravarAutorizacao(d, r);
  return TSituacaoDocumento::Emitido;
}

// Rebuilds the sale's fiscal columns from the archived XML, without asking the device. It fills a
// reply by hand and sends it through GravarAutorizacao. LerRetorno is not called, so callers get
// gravado and mensagem but not the key, number or serial in the object.
bool GerarCFe::RegravarDadosCFe(int Ven_001, int Emp_001) {
  iVen_001 = Ven_001;
  iEmp_001 = Emp_001;
  TQuery q(conexao_);
  AbreSQL(q,
          QStringLiteral("select coalesce(nullif(v.ven_038, ''), d.ven_038), v.tipofiscal, coalesce(v.ven_036, d.ven_036)"
                         " from venda v left join venda_documento_fiscal d on d.id_empresa = v.emp_001"
                         " and d.id_venda = v.ven_001 where v.ven_001 = :VENDA and v.emp_001 = :EMPRESA"),
          {Ven_001, Emp_001});
  // The sale's own key comes first, with the one in venda_documento_fiscal as fallback when the
  // sale's is null or empty.
  const QString key = q.Eof() ? QString() : q.Fields(0).AsString().trimmed();
  const QString tipo = q.Eof() ? QString() : q.Fields(1).AsString();
  q.Close();
  if (key.isEmpty()) {
    mensagem = QStringLiteral("A venda não tem CF-e emitido.");
    return false;
  }
  // The communicator archives every signed sale by the device's month.
  const QString nome = QStringLiteral("CFe") + key + QStringLiteral(".xml");
  QString arquivo;
  // Searches all subfolders, since the month of the document is not known here. If the name occurs
  // more than once, the last one found is used; if it does not occur, arquivo stays empty and the
  // check below catches it.
  for (QDirIterator it(ConfiguracaoSAT::PastaCFeVenda, {nome}, QDir::Files, QDirIterator::Subdirectories);
       it.hasNext();)
    arquivo = it.next();
  QFile f(arquivo);
  if (arquivo.isEmpty() || !f.open(QIODevice::ReadOnly)) {
    mensagem = QStringLiteral("Arquivo do CF-e não encontrado: ") + nome;
    return false;
  }
  TRetornoCFe r;
  r.XML = QString::fromUtf8(f.readAll());
  VURuCFe::TCFe cfe;
  cfe.SetXMLString(r.XML.toStdString());
  r.Chave = key;
  r.numCFe = cfe.ide.nCFe;
  // A missing serial becomes empty text, which makes the update keep the stored one.
  r.serieSAT = cfe.ide.nserieSAT > 0 ? QString::number(cfe.ide.nserieSAT) : QString();
  // The XML class gives date and time as separate day counts: the whole part is taken from the
  // first and the fraction from the second.
  const double dh = std::floor(cfe.ide.dEmi()) + (cfe.ide.hEmi() - std::floor(cfe.ide.hEmi()));
  // Day 0 is 30 December 1899 and the fraction is the part of the day. For 45000.5 that gives 15
  // March 2023, and 0.5 × 86400000 ms is 12:00.
  r.DataHoraEmissao = QDateTime(QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(dh))),
                                QTime(0, 0).addMSecs(static_cast<int>(std::llround((dh - std::floor(dh)) * 86400000.0))));
  // "MFE" is kept if the sale already has it; any other value, empty included, is stored as "SAT".
  r.tipo_fiscal = tipo == QLatin1String("MFE") ? tipo : QStringLiteral("SAT");
  TDados d;
  AbrirDadosVenda(d);
  if (!d.encontrada) {
    mensagem = QStringLiteral("Venda não encontrada ou não encerrada.");
    return false;
  }
  gravado = GravarAutorizacao(d, r);
  return gravado;
}

// ---- The closings' issuer ----

namespace {

// A refusal carries the code and message alone. Number, key and serial are copied for issued
// documents, so the fields of a failed attempt cannot pass for those of a document.
TResultadoFiscal ResultadoCFe(const GerarCFe& g, bool emitido) {
  TResultadoFiscal f;
  f.emitido = emitido;
  f.codigoRet = g.codigoRet;
  f.mensagem = g.mensagem;
  if (emitido) {
    f.numero = g.numeroCFe;
    f.serie = g.serie;
    f.chave = g.chave;
    f.emissao = g.emissao;
    f.gravado = g.gravado;
    f.impresso = g.impresso;
    f.erroImpressao = g.erroImpressao;
  }
  return f;
}

}  // namespace

// Other document types go to the wrapped issuer; without one the caller gets a message saying that
// issuing is not available. For SAT, an exception from Autorizar passes through, and the session
// saved in the claim remains for Consulta to use.
TResultadoFiscal TEmissorSAT::Emite(TDocumentoFiscal documento, int id_venda, int id_empresa,
                                    const QString& textoTef) {
  if (documento != TDocumentoFiscal::SAT) {
    if (outros_) return outros_->Emite(documento, id_venda, id_empresa, textoTef);
    TResultadoFiscal f;
    f.mensagem = QStringLiteral("Emissão fiscal não disponível nesta estação!");
    return f;
  }
  // A new object per sale, so no reply of an earlier sale is carried over. OnCriar may set its
  // callbacks before they are chained below.
  GerarCFe g;
  if (OnCriar) OnCriar(g);
  QSqlDatabase conexao = ConexaoPrincipal();
  // The session goes into the sale's claim, committed, before the device sees
  // the sale: whatever happens next, the claim tells which session to ask about.
  auto anterior = g.OnGetNumeroSessao;
  // Wraps the existing callback instead of replacing it. That one runs first because it receives
  // the number by reference and may change it, and the claim must hold the final value. It is
  // captured by value, as the assignment overwrites the member it came from.
  g.OnGetNumeroSessao = [&, anterior](int& sessao) {
    if (anterior) anterior(sessao);
    ExecutaSQLParametros(conexao,
                         QStringLiteral("update encerramento_reserva set sessao_sat = :sessao"
                                        " where id_empresa = :emp and id_venda = :venda"),
                         {sessao, id_empresa, id_venda});
  };
  const bool ok = g.Autorizar(id_venda, id_empresa);
  return ResultadoCFe(g, ok);
}

// Decides what became of a closing that stopped midway. No recorded session gives NaoEmitido, a
// session from another station gives Desconhecida, and otherwise the local device is asked.
TSituacaoDocumento TEmissorSAT::Consulta(TDocumentoFiscal documento, int id_venda, int id_empresa,
                                         TResultadoFiscal& resultado) {
  if (documento != TDocumentoFiscal::SAT)
    return outros_ ? outros_->Consulta(documento, id_venda, id_empresa, resultado) : TSituacaoDocumento::Desconhecida;
  TQuery q(ConexaoPrincipal());
  AbreSQL(q,
          QStringLiteral("select sessao_sat, coalesce(trim(estacao), '') from encerramento_reserva"
                         " where id_empresa = :emp and id_venda = :venda"),
          {id_empresa, id_venda});
  // No session recorded: the station died before the device was asked.
  if (q.Eof() || q.Fields(0).IsNull()) return TSituacaoDocumento::NaoEmitido;
  const int sessao = q.Fields(0).AsInteger();
  const QString estacao = q.Fields(1).AsString();
  q.Close();
  // Only the device that got the session knows it: another station's device
  // answers "no such session" (11003) for a sale that may well be signed.
  if (estacao.compare(NomeComputador(), Qt::CaseInsensitive) != 0) {
    // The station name is inserted in both places by a single arg call, which replaces all
    // occurrences of %1.
    resultado.mensagem =
        QStringLiteral("O CF-e desta venda foi enviado ao SAT da estação %1, que parou antes de concluir o"
                       " encerramento. Inicie o Quorvi na estação %1 para concluí-lo: só o SAT dela sabe se a venda"
                       " foi emitida.")
            .arg(estacao.isEmpty() ? QStringLiteral("de origem") : estacao);
    return TSituacaoDocumento::Desconhecida;
  }
  GerarCFe g;
  if (OnCriar) OnCriar(g);
  const TSituacaoDocumento s = g.ConsultarSessao(id_venda, id_empresa, sessao);
  // resultado is filled when the document exists; for the other answers of the device it stays as
  // the caller passed it.
  if (s == TSituacaoDocumento::Emitido) resultado = ResultadoCFe(g, true);
  return s;
}

// Completes sales whose document was issued but whose closing lacks status 23. The count starts
// with what the wrapped issuer rewrote and grows by one per sale stored here.
int TEmissorSAT::RegravaPendentes(int id_empresa) {
  int n = outros_ ? outros_->RegravaPendentes(id_empresa) : 0;
  TQuery q(ConexaoPrincipal());
  AbreSQL(q,
          // Only documents the closings recorded: sales of an older run, issued
          // elsewhere, are no business of this issuer.
          QStringLiteral("select v.ven_001 from venda v join encerravenda e on e.ven_001 = v.ven_001"
                         " and e.emp_001 = v.emp_001 join venda_documento_fiscal d on d.id_empresa = v.emp_001"
                         " and d.id_venda = v.ven_001 where v.emp_001 = :emp and v.tipofiscal in ('SAT', 'MFE')"
                         " and coalesce(v.ven_038, '') <> '' and e.ven_satstatus is distinct from 23"
                         " and v.sit_001 = 1 order by v.ven_001"),
          {id_empresa});
  // The list is read in full and the query closed before the loop, because each rewrite runs its
  // own queries and a transaction.
  std::vector<int> vendas;
  for (; !q.Eof(); q.Next()) vendas.push_back(q.Fields(0).AsInteger());
  q.Close();
  for (int v : vendas) {
    GerarCFe g;
    if (OnCriar) OnCriar(g);
    // A sale that fails is left unmarked and not counted, so a later run picks it up again; the
    // rest of the list still goes on.
    if (g.RegravarDadosCFe(v, id_empresa)) ++n;
  }
  return n;
}

// Joins two groups: SAT claims whose database session is gone, and issued sales not yet marked 23.
// The claim is matched on process id and start time together, since the server can reuse an id.
// The union removes duplicates when a sale is in both. The second half repeats the condition of
// RegravaPendentes, so the two must change together.
std::vector<int> VendasCFePendentes(QSqlDatabase conexao, int id_empresa) {
  TQuery q(conexao);
  AbreSQL(q,
          QStringLiteral(
              "select r.id_venda from encerramento_reserva r where r.id_empresa = :emp and r.tipofiscal = 'SAT'"
              " and not exists (select 1 from pg_stat_activity a where a.pid = r.pid"
              " and a.backend_start = r.inicio_sessao)"
              " union select v.ven_001 from venda v join encerravenda e on e.ven_001 = v.ven_001"
              " and e.emp_001 = v.emp_001 join venda_documento_fiscal d on d.id_empresa = v.emp_001"
              " and d.id_venda = v.ven_001 where v.emp_001 = :emp and v.tipofiscal in ('SAT', 'MFE')"
              " and coalesce(v.ven_038, '') <> '' and e.ven_satstatus is distinct from 23 and v.sit_001 = 1"
              " order by 1"),
          {id_empresa});
  std::vector<int> r;
  for (; !q.Eof(); q.Next()) r.push_back(q.Fields(0).AsInteger());
  return r;
}

// Puts the SAT issuer in front of the current one, which goes on serving the other documents. An
// issuer that should be wrapped has to be installed before this runs. The static pointer makes
// further calls do nothing; otherwise the SAT issuer would end up wrapping itself. The object is
// not deleted here.
void InstalaEmissorSAT() {
  static TEmissorSAT* emissor = nullptr;
  if (emissor) return;
  emissor = new TEmissorSAT(EmissorFiscal());
  DefineEmissorFiscal(emissor);
}
