// GerarNFCe::Autorizar: the NFC-e of a closed sale, and the sale's fiscal state
// around it.
//
//   no fiscal document      tipofiscal null,   ven_038 null,         flags false/false
//   under way (or waiting   "NFCE",            numeric code (cNF),   false/true
//    on a lost answer)
//   authorised              "NFCE",            44-digit key,         false/false
//   issued off line         "NFCE",            44-digit key,         true/false
//
// A sale under way is sent again with its number, code and emission time, so a
// note the authority got before the connection failed has the same key and the
// same digest, and the authority's answer (duplicate, then the protocol by the
// query) settles it without a second document.
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlError>
#include <cmath>
#include <stdexcept>

#include "Funcao_DB.h"
#include "Transacao.h"
#include "VURuChaveAcesso.h"
#include "VURuConversao.h"
#include "VURuDinheiro.h"
#include "VURuUtilArquivos.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uFormatoBR.h"
#include "uFuncoes.h"
#include "uGerarNFCe.h"
#include "uNumerador.h"
#include "uRegrasNFCe.h"

namespace {


QString DoisDigitosNV(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }
QString Valor2NV(Currency v) { return FormatoBR().FormataNumero(DoubleDeCurrency(v), 2, false); }

TDateTime ParaTDateTimeNV(const QDateTime& t) {
  return double(QDate(1899, 12, 30).daysTo(t.date())) + double(t.time().msecsSinceStartOfDay()) / 86400000.0;
}

QString ListaInteirosNV(const std::vector<QVariant>& v) {
  QStringList s;
  for (const QVariant& x : v) s << (x.isNull() ? QStringLiteral("NULL") : QString::number(x.toLongLong()));
  return QLatin1Char('{') + s.join(QLatin1Char(',')) + QLatin1Char('}');
}
QString ListaDecimaisNV(const std::vector<Currency>& v) {
  QStringList s;
  for (Currency x : v) s << QString::number(DoubleDeCurrency(x), 'f', 4);
  return QLatin1Char('{') + s.join(QLatin1Char(',')) + QLatin1Char('}');
}
QString ListaTextosNV(const std::vector<QString>& v) {
  QStringList s;
  for (QString x : v)
    s << QLatin1Char('"') +
             x.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\"")) +
             QLatin1Char('"');
  return QLatin1Char('{') + s.join(QLatin1Char(',')) + QLatin1Char('}');
}

// The connection failures after which the note may go off line; anything else
// is the authority's (or the note's) own answer.
// "NF-e não consta na base de dados da SEFAZ".
constexpr int kNFCeNaoConsta = 217;

bool FalhaConexaoNV(const QString& erro) {
  const QString u = erro.toUpper();
  for (const char* c : {"12007", "12002", "12029", "12157"})
    if (CitaCodigoErro(erro, QLatin1String(c))) return true;
  for (const char* c : {"TIMED OUT", "ERRO NAO CATALOGADO", "SERVICO PARALISADO", "ERRO INTERNO"})
    if (u.contains(QLatin1String(c))) return true;
  return false;
}

// The note handed to the authority whose fate its answer did not settle.
QString TextoNotaIncerta(int numero, const QString& chave, const QString& causa) {
  return QStringLiteral("A SEFAZ não confirmou a NFC-e %1 (chave %2) enviada por esta estação%3. A venda continua com"
                        " essa NFC-e pendente: confirme novamente para consultá-la; não emita outra nota para esta"
                        " venda sem consultar a chave %2.")
      .arg(numero)
      .arg(chave, causa.trimmed().isEmpty() ? QString() : QStringLiteral(": ") + causa.trimmed());
}

}  // namespace

struct GerarNFCe::TDados {
  QString Ambiente = QStringLiteral("P");
  int NumCaixa = 1;
  int numero_cupom = 0;
  QString SERIE_NFCE, CpfCnpjCliente, Cliente, CpfCnpjLoja, InscEst, InscMun, Razao_social, nome_fantasia, telefone;
  QString EMIT_UF, EMIT_CEP, EMIT_LOGRADOURO, EMIT_BAIRRO, EMIT_END_NUMERO, EMIT_END_COMPLEMENTO, EMIT_CIDADE,
      EMIT_CODMUNICIP_IBGE;
  int Regime = 0;
  QString logradouro, numero, complemento, bairro, municipio, estado, CODMUNICIP_IBGE;
  Currency Descto, Acresc;
  int ENC_001 = 0;
  bool nfce_contingencia = false, nfce_contingencia_enviada = false;
  QString ChaveAut;
  QDateTime VEN_037;
  // The note kept from its first send, and the card receipts of the marking.
  QString XmlEnviado, InfTef;
  std::vector<TItemVenda> itens;
  struct TPagamento {
    int formaPagto = 0;
    QString CNPJCRED, BANDEIRA_CARTAO;
    int TIPO_INTEGRACAO = 0;
    Currency troco, Valor;
    int admCartao = 999;
    int nPagto = 0;
    QString AUTORIZACAO, xPag;
  };
  std::vector<TPagamento> pagamentos;
  struct TReceber {
    QString documento;
    QDate vencimento;
    Currency valor;
  };
  std::vector<TReceber> receber;
};

void GerarNFCe::CalcularICMS(const QString& codigo, Currency base, Currency pRedBC, Currency pICMS, Currency& vBC,
                             Currency& vICMS) {
  vBC = Currency();
  vICMS = Currency();
  static const QStringList comICMS{QStringLiteral("00"), QStringLiteral("20"), QStringLiteral("90"),
                                   QStringLiteral("0"), QStringLiteral("101")};
  if (!comICMS.contains(codigo)) return;
  vBC = base;
  if (codigo == QLatin1String("20") || codigo == QLatin1String("90"))
    vBC = CurrencyDinheiro(DoubleDeCurrency(base) * (1.0 - DoubleDeCurrency(pRedBC) / 100.0));
  const double icms = DoubleDeCurrency(pICMS) / 100.0 * DoubleDeCurrency(vBC);
  vICMS = CurrencyDinheiro(icms);
  if (icms > 0 && vICMS.raw == 0) vICMS = Currency::FromRaw(Currency::kScale / 100);
}

GerarNFCe::TValores GerarNFCe::CalcularValores(const std::vector<TItemVenda>& itens, int regime, Currency Descto,
                                               Currency Acresc) {
  // Each share divides by the sale's total and the unit price by the quantity:
  // such a sale cannot become a note, and is told so before anything is written.
  if (itens.empty()) throw Exception("A venda não tem itens para a NFC-e.");
  for (const TItemVenda& r : itens)
    if (r.Quant == 0 || r.Unitario.isNull())
      throw Exception("O item " + std::to_string(r.nItem) + " (" + r.descricao.toStdString() +
                      ") tem quantidade zero: a NFC-e não pode ser emitida.");
  // Each item goes with the value its line was charged, to the cent once, and
  // the note's product total is the sum of exactly those values: a price
  // rebuilt as quantity x a rounded unit (3 x 3.33 for a line of 10.00) would
  // leave the items short of the note's total, and the authority refuses that.
  std::vector<Currency> valores;
  std::int64_t soma = 0;
  for (const TItemVenda& r : itens) {
    valores.push_back(CurrencyDinheiro(r.Total));
    soma += valores.back().raw;
  }
  if (soma <= 0) throw Exception("O total da venda é zero: a NFC-e não pode ser emitida.");
  TValores v;
  v.desc = Descto;
  v.acresc = Acresc;
  v.totalVenda = Currency::FromRaw(soma);
  if (v.desc.raw > 0 && v.acresc.raw > 0) {
    if (v.acresc.raw > v.desc.raw) {
      v.acresc -= v.desc;
      v.desc = Currency();
    } else {
      v.desc -= v.acresc;
      v.acresc = Currency();
    }
  }
  Currency somaDesc, somaAcresc;
  for (std::size_t k = 0; k < itens.size(); ++k) {
    const TItemVenda& r = itens[k];
    const Currency quantidade = CurrencyDigitado(r.Quant);
    const Currency vProd = valores[k];
    const double unit = UnitarioDaLinha(vProd, DoubleDeCurrency(quantidade));
    // The item's share of an amount of the sale, to the cent.
    const auto parte = [&](Currency c) {
      return CurrencyDinheiro(DoubleDeCurrency(vProd) / DoubleDeCurrency(v.totalVenda) * DoubleDeCurrency(c));
    };
    const Currency descto = v.desc.raw > 0 ? parte(v.desc) : Currency();
    const Currency outros = v.acresc.raw > 0 ? parte(v.acresc) : Currency();
    somaDesc += descto;
    somaAcresc += outros;
    const Currency est = CurrencyDinheiro(r.ALIQESTADUAL / 100.0 * DoubleDeCurrency(vProd));
    const Currency mun = CurrencyDinheiro(r.ALIQMUNICIPAL / 100.0 * DoubleDeCurrency(vProd));
    const Currency fed = CurrencyDinheiro(r.ALIQFEDERAL / 100.0 * DoubleDeCurrency(vProd));
    v.est += est;
    v.mun += mun;
    v.fed += fed;
    const Currency vTrib = est + mun + fed;
    v.vTrib += vTrib;

    TProdutoNFCe p;
    p.codigo = r.codigo;
    p.EAN = r.EAN;
    p.descricao = r.descricao;
    p.NCM = r.NCM;
    p.CEST = r.CEST;
    p.CFOP = r.CFOP;
    p.unidade = r.Unidade;
    p.quantidade = quantidade;
    p.unitario = unit;
    p.arredTrunc = QStringLiteral("A");
    p.descto = descto;
    p.outros = outros;
    p.vTrib12741 = vTrib;
    p.infAdic = QString();
    p.ICMS_Origem = r.ICMS_Origem;
    // The document carries a CSOSN in the Simples Nacional (regime 1) only; the
    // builder takes a CST for every other regime, 2 included.
    p.ICMS_CSTCSOSN = regime == 1 ? (r.ICMS_CSOSN.isNull() ? QString() : r.ICMS_CSOSN.toString().trimmed())
                                  : (r.ICMS_CST.isNull() ? QString() : DoisDigitosNV(r.ICMS_CST.toInt()));
    p.ICMS_Perc = CurrencyDinheiro(r.ICMS_Perc);
    p.ICMS_pRedBC = CurrencyDinheiro(r.RedBc);
    CalcularICMS(p.ICMS_CSTCSOSN, vProd, p.ICMS_pRedBC, p.ICMS_Perc, p.ICMS_vBC, p.ICMS_Valor);
    p.PIS_CST = DoisDigitosNV(r.PIS_CST);
    p.PIS_Perc = CurrencyDinheiro(r.PIS_Perc);
    p.PIS_vBC = vProd;
    p.PIS_Valor = CurrencyDinheiro(DoubleDeCurrency(p.PIS_Perc) * DoubleDeCurrency(vProd) / 100.0);
    p.COFINS_CST = DoisDigitosNV(r.COFINS_CST);
    p.COFINS_Perc = CurrencyDinheiro(r.COFINS_Perc);
    p.COFINS_vBC = vProd;
    p.COFINS_Valor = CurrencyDinheiro(DoubleDeCurrency(p.COFINS_Perc) * DoubleDeCurrency(vProd) / 100.0);
    p.total_item = vProd;
    v.produtos.push_back(std::move(p));
  }
  // The remainders go to the first of the largest items: a free item first in
  // the sale cannot carry a cent of discount, nor lose one of its surcharge.
  std::size_t maior = 0;
  for (std::size_t k = 1; k < v.produtos.size(); ++k)
    if (v.produtos[k].total_item.raw > v.produtos[maior].total_item.raw) maior = k;
  TProdutoNFCe& primeiro = v.produtos[maior];
  primeiro.descto += v.desc - somaDesc;
  primeiro.outros += v.acresc - somaAcresc;
  return v;
}

void GerarNFCe::AbrirConsultasVenda(TDados& d) {
  const QVariantList p{id_venda, id_empresa};
  TQuery q(conexao_);
  if (!AbreSQL(
          q,
          QStringLiteral(
              "select 'P' as Ambiente, 1 as NumCaixa, v.numero_cupom,"
              " coalesce(nullif(trim(v.ven_036), ''), left(cast(em.serie_nfce as varchar), 3)) as SERIE_NFCE,"
              " coalesce(nullif(trim(ev.ven_cpfconsum), ''), c.cli_004) as CpfCnpjCliente,"
              " coalesce(nullif(trim(v.nome_cliente), ''), c.cli_002) as Cliente,"
              " em.emp_004 as CpfCnpjLoja, em.emp_005 as InscEst, em.emp_006 as InscMun,"
              " em.emp_002 as Razao_social, em.emp_003 as nome_fantasia, em.emp_013 as telefone,"
              " est.est_003 as EMIT_UF, em.cep_002 as EMIT_CEP, em.cep_004 as EMIT_LOGRADOURO,"
              " em.cep_003 as EMIT_BAIRRO, em.emp_007 as EMIT_END_NUMERO, em.emp_008 as EMIT_END_COMPLEMENTO,"
              " cid.cid_002 as EMIT_CIDADE, replace(cid.cid_003, '.', '') as EMIT_CODMUNICIP_IBGE,"
              " coalesce(em.crt_codigo, 0) as Regime,"
              " c.cep_004 as logradouro, c.cli_008 as numero, c.cli_009 as complemento, c.cep_003 as bairro,"
              " c.cidade_desc as municipio, c.uf as estado, replace(cli_cid.cid_003, '.', '') as CODMUNICIP_IBGE,"
              " ev.enc_007::text as Descto, ev.enc_006::text as Acresc, ev.enc_001 as ENC_001,"
              " v.nfce_contingencia, v.nfce_contingencia_enviada, v.ven_038 as ChaveAut, v.ven_037,"
              " v.nfce_xml, v.nfce_inftef,"
              // The closing's payment lines and the sale's receivables come with the
              // header, each as one JSON array, in the order the note lists them.
              " (select json_agg(json_build_object('formaPagto', F.SFI_CODIGO, 'CNPJCRED', F.CNPJCRED,"
              "  'BANDEIRA_CARTAO', F.BANDEIRA_CARTAO, 'TIPO_INTEGRACAO', F.TIPO_INTEGRACAO,"
              "  'troco', coalesce(P.troco_dinheiro, 0)::text, 'Valor', P.ITE_003::text, 'nPagto', P.ITE_001,"
              "  'AUTORIZACAO', P.AUTORIZACAO, 'xPag', F.FOR_002) order by P.ITE_001)"
              "  from ENCERRAVENDAITEM P join FORMAPGTO F on F.emp_001 = P.emp_001 and F.for_001 = P.id_formapgto"
              "  where P.emp_001 = ev.emp_001 and P.enc_001 = ev.enc_001) as pagamentos,"
              " (select json_agg(json_build_object('documento', r.documento, 'vencimento', r.data_vencimento,"
              "  'valor', r.valor::text) order by r.data_vencimento, r.id_creceber)"
              "  from creceber r where r.id_empresa = v.emp_001 and r.id_venda = v.ven_001) as receber"
              " from venda v join encerravenda ev on ev.ven_001 = v.ven_001 and ev.emp_001 = v.emp_001"
              " join empresas em on em.emp_001 = v.emp_001"
              " left join cidades cid on cid.cid_001 = em.cid_001 left join estados est on est.est_001 = cid.est_001"
              " left join clientes c on c.cli_001 = v.cli_001 and c.emp_001 = v.emp_001"
              " left join cidades cli_cid on cli_cid.cid_001 = c.cid_001"
              " where v.ven_001 = :VENDA and v.emp_001 = :EMPRESA order by ev.enc_001 desc limit 1"),
          p))
    throw Exception("Venda " + std::to_string(id_venda) + " não encontrada ou não encerrada.");
  auto T = [&q](const char* c) { return q.FieldByName(QLatin1String(c)).AsString(); };
  auto M = [&q](const char* c) { return q.FieldByName(QLatin1String(c)).AsCurrency(); };
  d.numero_cupom = q.FieldByName(QStringLiteral("numero_cupom")).AsInteger();
  d.SERIE_NFCE = T("SERIE_NFCE").trimmed();
  d.CpfCnpjCliente = ApenasDigitos(T("CpfCnpjCliente"));
  d.Cliente = T("Cliente");
  d.CpfCnpjLoja = ApenasDigitos(T("CpfCnpjLoja"));
  d.InscEst = ApenasDigitos(T("InscEst"));
  d.InscMun = T("InscMun");
  d.Razao_social = T("Razao_social");
  d.nome_fantasia = T("nome_fantasia");
  d.telefone = ApenasDigitos(T("telefone"));
  d.EMIT_UF = T("EMIT_UF");
  d.EMIT_CEP = ApenasDigitos(T("EMIT_CEP"));
  d.EMIT_LOGRADOURO = T("EMIT_LOGRADOURO");
  d.EMIT_BAIRRO = T("EMIT_BAIRRO");
  d.EMIT_END_NUMERO = T("EMIT_END_NUMERO");
  d.EMIT_END_COMPLEMENTO = T("EMIT_END_COMPLEMENTO");
  d.EMIT_CIDADE = T("EMIT_CIDADE");
  d.EMIT_CODMUNICIP_IBGE = T("EMIT_CODMUNICIP_IBGE");
  d.Regime = q.FieldByName(QStringLiteral("Regime")).AsInteger();
  d.logradouro = T("logradouro");
  d.numero = T("numero");
  d.complemento = T("complemento");
  d.bairro = T("bairro");
  d.municipio = T("municipio");
  d.estado = T("estado");
  d.CODMUNICIP_IBGE = T("CODMUNICIP_IBGE");
  d.Descto = M("Descto");
  d.Acresc = M("Acresc");
  d.ENC_001 = q.FieldByName(QStringLiteral("ENC_001")).AsInteger();
  d.nfce_contingencia = q.FieldByName(QStringLiteral("nfce_contingencia")).AsBoolean();
  d.nfce_contingencia_enviada = q.FieldByName(QStringLiteral("nfce_contingencia_enviada")).AsBoolean();
  d.ChaveAut = T("ChaveAut").trimmed();
  d.VEN_037 = q.FieldByName(QStringLiteral("ven_037")).IsNull() ? QDateTime()
                                                                  : q.FieldByName(QStringLiteral("ven_037")).AsDateTime();
  d.XmlEnviado = T("nfce_xml");
  d.InfTef = T("nfce_inftef");
  const auto lista = [&q](const char* c) {
    return QJsonDocument::fromJson(q.FieldByName(QLatin1String(c)).AsString().toUtf8()).array();
  };
  // The amounts come as the server's text, read without a double.
  const auto dinheiro = [](const QJsonObject& o, const char* c) {
    Currency v;
    if (!LeNumeric(o.value(QLatin1String(c)).toString(), v))
      throw Exception("Valor monetário ilegível na venda: " + std::string(c));
    return v;
  };
  for (const QJsonValue& linha : lista("pagamentos")) {
    const QJsonObject o = linha.toObject();
    const auto texto = [&o](const char* c) { return o.value(QLatin1String(c)).toString(); };
    TDados::TPagamento pg;
    pg.formaPagto = o.value(QLatin1String("formaPagto")).toInt();
    pg.CNPJCRED = ApenasDigitos(texto("CNPJCRED"));
    pg.BANDEIRA_CARTAO = texto("BANDEIRA_CARTAO").trimmed();
    pg.TIPO_INTEGRACAO = o.value(QLatin1String("TIPO_INTEGRACAO")).toInt();
    pg.troco = dinheiro(o, "troco");
    pg.Valor = dinheiro(o, "Valor");
    pg.admCartao = 999;
    pg.nPagto = o.value(QLatin1String("nPagto")).toInt();
    pg.AUTORIZACAO = texto("AUTORIZACAO");
    pg.xPag = texto("xPag");
    d.pagamentos.push_back(pg);
  }
  for (const QJsonValue& linha : lista("receber")) {
    const QJsonObject o = linha.toObject();
    d.receber.push_back({o.value(QLatin1String("documento")).toString(),
                         QDate::fromString(o.value(QLatin1String("vencimento")).toString().left(10), Qt::ISODate),
                         dinheiro(o, "valor")});
  }
  q.Close();

  AbreSQL(q,
          QStringLiteral(
              "select M.MAT_001 as codigo, I.ITE_001 as nItem, null as EAN, M.MAT_003 as descricao, M.NCM, M.CEST,"
              " M.CFOP_CONSUMIDOR as CFOP, U.UNI_003 as Unidade, I.ITE_002 as Quant,"
              " case when I.ITE_002 <> 0 then round((I.ITE_005 / I.ITE_002), 3) end as Unitario,"
              " 'A' as ArrendTrunc, '' as InfAdic, M.ORM_CODIGO as ICMS_Origem, M.CST_CONSUMIDOR as ICMS_CST,"
              " M.CSO_CODIGO as ICMS_CSOSN, M.ICMS as ICMS_Perc, M.PIS_CODIGO_SAIDA as PIS_CST, M.PIS as PIS_Perc,"
              " M.COF_CODIGO_SAIDA as COFINS_CST, M.COFINS as COFINS_Perc, 0 as Modalidade,"
              " M.REDBASECALCICMS as RedBc, M.REDBASECALCST as RedBcSt, coalesce(I.ITE_005, 0) as Total,"
              " coalesce(T.aliqmunicipal, E.ALIQMUNICIPALPADRAO, 0) as ALIQMUNICIPAL,"
              " coalesce(T.aliqestadual, E.ALIQESTADUALPADRAO, 0) as ALIQESTADUAL,"
              " coalesce(T.aliqfednacional, E.ALIQFEDNACIONALPADRAO, 0) as ALIQFEDERAL"
              " from VENDAITEM I join MATERIAIS M on M.mat_001 = I.mat_001 and M.emp_001 = I.emp_001"
              " left join UNIDADES U on U.uni_001 = M.uni_001 and U.emp_001 = M.emp_001"
              " join EMPRESAS E on E.emp_001 = I.emp_001"
              " left join lateral (select b.aliqmunicipal, b.aliqestadual, b.aliqfednacional from ibpt b"
              "  where b.ncm = M.NCM order by b.ibpt_001 limit 1) T on true"
              " where I.ven_001 = :VENDA and I.emp_001 = :EMPRESA and I.SIT_001 not in (0, 1, 2, 3)"
              " order by I.ITE_001"),
          p);
  for (; !q.Eof(); q.Next()) {
    TItemVenda it;
    it.codigo = T("codigo");
    it.nItem = q.FieldByName(QStringLiteral("nItem")).AsInteger();
    it.descricao = T("descricao");
    it.NCM = T("NCM");
    it.CEST = T("CEST");
    it.CFOP = T("CFOP");
    it.Unidade = T("Unidade");
    it.Quant = q.FieldByName(QStringLiteral("Quant")).AsFloat();
    it.Unitario = q.FieldByName(QStringLiteral("Unitario")).IsNull()
                      ? QVariant()
                      : QVariant(q.FieldByName(QStringLiteral("Unitario")).AsFloat());
    it.ICMS_Origem = T("ICMS_Origem");
    it.ICMS_CST = q.FieldByName(QStringLiteral("ICMS_CST")).Value();
    it.ICMS_CSOSN = q.FieldByName(QStringLiteral("ICMS_CSOSN")).Value();
    it.ICMS_Perc = q.FieldByName(QStringLiteral("ICMS_Perc")).AsFloat();
    it.PIS_CST = q.FieldByName(QStringLiteral("PIS_CST")).AsInteger();
    it.PIS_Perc = q.FieldByName(QStringLiteral("PIS_Perc")).AsFloat();
    it.COFINS_CST = q.FieldByName(QStringLiteral("COFINS_CST")).AsInteger();
    it.COFINS_Perc = q.FieldByName(QStringLiteral("COFINS_Perc")).AsFloat();
    it.Modalidade = q.FieldByName(QStringLiteral("Modalidade")).AsInteger();
    it.RedBc = q.FieldByName(QStringLiteral("RedBc")).AsFloat();
    it.RedBcSt = q.FieldByName(QStringLiteral("RedBcSt")).AsFloat();
    it.Total = q.FieldByName(QStringLiteral("Total")).AsFloat();
    it.ALIQMUNICIPAL = q.FieldByName(QStringLiteral("ALIQMUNICIPAL")).AsFloat();
    it.ALIQESTADUAL = q.FieldByName(QStringLiteral("ALIQESTADUAL")).AsFloat();
    it.ALIQFEDERAL = q.FieldByName(QStringLiteral("ALIQFEDERAL")).AsFloat();
    d.itens.push_back(std::move(it));
  }
  q.Close();
}

bool GerarNFCe::Autorizar(int Aid_venda, int Aid_empresa, const QString& InfTransTef) {
  return Autorizar(Aid_venda, Aid_empresa, taEvNFCeAuto, InfTransTef);
}

bool GerarNFCe::Autorizar(int Aid_venda, int Aid_empresa, TAcaoEvNFCe AEvNFCe, const QString& InfTransTef) {
  Duplicidade = false;
  numero_cupom = 0;
  id_venda = Aid_venda;
  id_empresa = Aid_empresa;
  codigoRet = -1;
  mensagem.clear();
  NomeArq.clear();
  numero_nfce = 0;
  serie.clear();
  chave.clear();
  protocolo.clear();
  emissao = QDateTime();
  contingencia = pendente = incerta = false;
  causaContingencia.clear();
  gravado = impresso = arquivado = true;
  erroGravacao.clear();
  erroImpressao.clear();
  erroArquivo.clear();
  emitida_ = false;
  registrado_ = false;
  erroCopiaArquivo_.clear();
  acaoEmitida_ = taEvNFCeAuto;
  vista_ = {};
  sorteado_ = {};
  // The authority may take its time: nothing of this station may be locked
  // meanwhile, and the marking must be committed before the note goes out.
  if (TransacaoBanco::Ativa(conexao_))
    throw std::logic_error("GerarNFCe::Autorizar dentro de uma transação: nada pode ficar travado enquanto a SEFAZ"
                           " responde");
  const bool emitirOffLine = LerConfigLogico(QStringLiteral("CKNFCEEMITIREMCONTINGENCIA"), false);
  const bool sugerirOffLine = LerConfigLogico(QStringLiteral("CKNFCESUGERIRCONTINGENCIA"), false);

  TDados d;
  AbrirConsultasVenda(d);
  TAcaoEvNFCe acao = AEvNFCe;
  if (acao == taEvNFCeAuto) acao = emitirOffLine ? taEvNFCeOffLine : taEvNFCeNormal;
  serie = d.SERIE_NFCE;
  // Everything that can refuse the sale's data runs before the sale is marked.
  const TValores v = CalcularValores(d.itens, d.Regime, d.Descto, d.Acresc);

  AutorizarNFCe b(conexao_);
  const bool nova = (acao == taEvNFCeNormal || acao == taEvNFCeOffLine || acao == taEvNFCeSugOffLine) &&
                    d.ChaveAut.isEmpty();
  // A note under way goes again with the receipts it was marked with (a
  // settling of its claim knows none of its own).
  infTef_ = nova || !InfTransTef.isEmpty() ? InfTransTef : d.InfTef;
  int cnf = 0;
  if (nova) {
    numero_cupom = d.numero_cupom;
    vista_ = {true, d.numero_cupom, d.ChaveAut.trimmed()};
    numero_nfce = GerarNumNFCe(serie);
    // A number another sale already holds (a counter set behind the sales) is
    // never given to this one: the next is drawn.
    for (int tentativas = 0; ExiteNumNFCe(numero_nfce, serie); ++tentativas) {
      if (tentativas >= 1000)
        throw Exception("Os números de NFC-e da série " + serie.toStdString() +
                        " seguintes ao contador já estão em uso: ajuste o número da NFC-e.");
      LimparNumNFCe(serie);
      numero_nfce = GerarNumNFCe(serie);
    }
    cnf = SortearCodigoNumerico(numero_nfce);
    GravarNFCe(numero_nfce, serie, QString::number(cnf));
  } else {
    numero_nfce = d.numero_cupom;
    b.ChaveAut = d.ChaveAut;
    cnf = (d.ChaveAut.size() == 44 ? d.ChaveAut.mid(35, 8) : d.ChaveAut).toInt();
    emissao = d.VEN_037.isValid() ? d.VEN_037 : QDateTime::currentDateTime();
  }
  // The code as the sale's row holds it.
  const QString codigoMarcado = nova ? QString::number(cnf) : d.ChaveAut.trimmed();
  b.dhEmissao = ParaTDateTimeNV(emissao);
  b.numero_nfce = numero_nfce;
  b.numero_cnf = cnf;
  b.serie_nfce = serie.toInt();
  b.dest_CNPJCPF = d.CpfCnpjCliente;
  b.dest_Nome = d.Cliente;
  b.emit_CNPJ = d.CpfCnpjLoja;
  b.emit_cod_municip = d.EMIT_CODMUNICIP_IBGE;
  b.emit_uf = d.EMIT_UF;
  b.emit_InscMun = d.InscMun;
  b.emit_InscEst = d.InscEst;
  b.emit_RegTrib = d.Regime;
  b.emit_razao_social = d.Razao_social;
  b.emit_fantasia = d.nome_fantasia;
  b.emit_fone = d.telefone;
  b.emit_cep = d.EMIT_CEP;
  b.emit_logradouro = d.EMIT_LOGRADOURO;
  b.emit_numero = d.EMIT_END_NUMERO;
  b.emit_complemento = d.EMIT_END_COMPLEMENTO;
  b.emit_bairro = d.EMIT_BAIRRO;
  b.emit_cidade = d.EMIT_CIDADE;
  b.addLocalEntrega(d.logradouro, d.numero, d.complemento, d.bairro, d.municipio, d.estado, d.CODMUNICIP_IBGE);
  b.InfTransTef = infTef_;
  // The note under way, kept from its first send, is that note again, byte for
  // byte; an off-line note takes its content. A note never kept (the station
  // went before its send) is built and kept now.
  const bool emAndamento = !nova && !d.nfce_contingencia && d.ChaveAut.size() != 44;
  if (emAndamento && (acao == taEvNFCeNormal || acao == taEvNFCeConsulta || acao == taEvNFCeSugOffLine))
    b.XMLEnviado = d.XmlEnviado;
  for (const TProdutoNFCe& p : v.produtos) b.addProduto(p);
  b.addTotais(v.desc, v.acresc, v.vTrib, v.totalVenda, v.est, v.fed, v.mun);

  QString receber;
  if (!d.receber.empty()) {
    receber = QStringLiteral("Documento    Vencimento    Valor;");
    for (const auto& r : d.receber)
      receber += AlinhaTexto(r.documento, QStringLiteral("E"), 16, QStringLiteral(".")) +
                 AlinhaTexto(FormatoBR().FormataData(r.vencimento), QStringLiteral("E"), 16, QStringLiteral(".")) +
                 QStringLiteral("R$ ") + Valor2NV(r.valor) + QLatin1Char(';');
    receber += QStringLiteral(" ;");
  }
  b.infAdicCFe = receber + QStringLiteral(" Federal R$ ") + Valor2NV(v.fed) + QStringLiteral(" ;Estadual R$ ") +
                 Valor2NV(v.est) + QStringLiteral(" ;Municipal R$ ") + Valor2NV(v.mun);
  b.numeroCaixa = d.NumCaixa;
  b.ambiente = d.Ambiente;
  b.clearFormasPagto();
  for (const TDados::TPagamento& pg : d.pagamentos)
    b.addFormasPagto(pg.formaPagto, pg.Valor, pg.admCartao, pg.CNPJCRED, pg.BANDEIRA_CARTAO, pg.AUTORIZACAO,
                     pg.TIPO_INTEGRACAO, pg.xPag);
  // The note is written back the moment it stands, before its receipt prints.
  b.OnEmitida = [&](TAcaoEvNFCe a) { Emitida(b, a, d); };
  b.OnAssinada = [&](const QString& assinada) { GuardaNotaEnviada(assinada, codigoMarcado); };
  if (OnPreparar) OnPreparar(b);

  struct Fim {
    GerarNFCe& g;
    AutorizarNFCe& b;
    ~Fim() { g.NomeArq = b.NomeArq; }
  } fim{*this, b};

  QString xml, chaveEnviada;
  auto enviar = [&](TAcaoEvNFCe a) {
    mensagem.clear();
    b.transmitir(codigoRet, mensagem, chaveEnviada, xml, a);
  };
  // An error after the note stood (its file, its receipt) leaves it issued:
  // the marking is never undone for it, nor its number given again.
  auto depoisDeEmitida = [&](const std::exception& e) {
    if (b.FalhouNaImpressao()) {
      impresso = false;
      erroImpressao = QString::fromUtf8(e.what());
    } else {
      arquivado = false;
      erroArquivo = QString::fromUtf8(e.what());
    }
  };
  // The note stood and printed, but its processed file was not written.
  auto semArquivo = [&] {
    if (b.ErroArquivo().isEmpty()) return;
    arquivado = false;
    erroArquivo = b.ErroArquivo();
    if (!erroCopiaArquivo_.isEmpty())
      erroArquivo += QStringLiteral(" (e a cópia para gravá-lo depois não foi guardada: ") + erroCopiaArquivo_ +
                     QLatin1Char(')');
  };
  try {
    enviar(acao);
    semArquivo();
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& e) {
    semArquivo();
    if (emitida_) {
      depoisDeEmitida(e);
    } else {
      const QString erro = QString::fromUtf8(e.what());
      if (mensagem.isEmpty() || codigoRet == -1) mensagem = CausaErroSefaz(erro);
      if (FalhaConexaoNV(erro)) {
        if (!(sugerirOffLine && !emitirOffLine)) {
          // The authority may have the note: the sale keeps its number and code
          // for a later send of the same note.
          pendente = true;
          return false;
        }
        // The authority may hold the note that timed out: its key is kept in
        // doubt until the contingency sending asks about it, and the off-line
        // note takes a number of its own, so the two never meet under one.
        // (A note already issued off line and sent again keeps its key.) A
        // note whose request never left the station is in no doubt: the
        // authority never had its number, which the off-line note keeps.
        causaContingencia = CausaErroSefaz(erro);
        if ((acao == taEvNFCeNormal && !b.NaoSaiu()) || acao == taEvNFCeConsulta) {
          RegistraChaveIncerta(chaveEnviada, numero_nfce, xml);
          NumeroContingencia(b, codigoMarcado);
        }
        try {
          enviar(taEvNFCeSugOffLine);
        } catch (const EAbort&) {
          throw;
        } catch (const std::exception& e2) {
          if (!emitida_) throw;
          depoisDeEmitida(e2);
        }
      } else if (erro.toUpper().contains(QLatin1String("DUPLICIDADE")) || erro.trimmed().isEmpty()) {
        // The number is another note's: the reserve goes, so the next issue
        // draws a new one, and the sale is back to no fiscal document.
        auto duplicada = [&] {
          mensagem = QStringLiteral("NFC-e em Duplicidade!\r\n Favor tentar novamente.");
          Duplicidade = true;
          LimparReservaPropria();
          DesfazMarcacao();
        };
        if (ExiteNumNFCe(numero_nfce, serie)) {
          duplicada();
          return false;
        }
        if (DuplicidadeOutraChave(erro + QLatin1Char(' ') + mensagem, chaveEnviada)) return false;
        // Received before (a lost answer): the authority's copy is taken.
        try {
          enviar(taEvNFCeConsulta);
        } catch (const EAbort&) {
          throw;
        } catch (const std::exception& e2) {
          // The authority does not hold this key: the number went with another
          // note of the issuer (a different key), and sending this one again
          // would be refused for ever.
          if (!emitida_ && b.cStatConsulta == kNFCeNaoConsta) {
            duplicada();
            return false;
          }
          // The authority answered without a verdict on the note: left under
          // way for the next try, as a query that stood nothing.
          if (!emitida_ && b.cStatConsulta != 0) {
            pendente = incerta = true;
            mensagem = TextoNotaIncerta(numero_nfce, chaveEnviada, CausaErroSefaz(QString::fromUtf8(e2.what())));
            return false;
          }
          if (!emitida_) throw;
          depoisDeEmitida(e2);
        }
        if (!emitida_) {
          if (b.cStatConsulta == kNFCeNaoConsta) {
            duplicada();
            return false;
          }
          // No verdict of the authority: left under way for the next try.
          pendente = incerta = true;
          mensagem = TextoNotaIncerta(numero_nfce, chaveEnviada, mensagem);
          return false;
        }
      } else if (erro.toUpper().contains(QLatin1String("PRINTER IS NOT CURRENTLY PRINTING")) && emitida_) {
        depoisDeEmitida(e);
      } else if (b.PodeEstarNaSefaz(chaveEnviada)) {
        // Handed to the authority and not settled by its word (a protocol of
        // the key that does not confirm this note, a query without a
        // verdict): the note may stand there, so the sale keeps it under way
        // and its claim, and the cashier learns the key.
        pendente = incerta = true;
        mensagem = TextoNotaIncerta(numero_nfce, chaveEnviada, CausaErroSefaz(erro));
        return false;
      } else {
        // Refused by the authority, or never sent: the number may go again.
        DesfazMarcacao();
        throw;
      }
    }
  }
  if (!emitida_) {
    // The action stood nothing (a query of a note the authority does not hold).
    pendente = true;
    return false;
  }
  LimparReservaPropria();
  return true;
}

void GerarNFCe::RegistraChaveIncerta(const QString& chave_incerta, int numero, const QString& xml) {
  if (chave_incerta.size() != 44) return;
  ExecutaSQLParametros(conexao_,
                       QStringLiteral("insert into nfce_chave_incerta (id_empresa, id_venda, chave, numero, serie, xml)"
                                      " values (:emp, :venda, :chave, :numero, :serie, :xml) on conflict do nothing"),
                       {id_empresa, id_venda, chave_incerta, numero, serie,
                        xml.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(xml)});
}

void GerarNFCe::NumeroContingencia(AutorizarNFCe& b, const QString& codigo_atual) {
  const int anterior = numero_nfce;
  // The number of the note in doubt is never drawn again.
  LimparReservaPropria();
  vista_ = {true, anterior, codigo_atual};
  numero_nfce = GerarNumNFCe(serie);
  for (int tentativas = 0; numero_nfce == anterior || ExiteNumNFCe(numero_nfce, serie); ++tentativas) {
    if (tentativas >= 1000)
      throw Exception("Os números de NFC-e da série " + serie.toStdString() +
                      " seguintes ao contador já estão em uso: ajuste o número da NFC-e.");
    LimparNumNFCe(serie);
    numero_nfce = GerarNumNFCe(serie);
  }
  const int cnf = SortearCodigoNumerico(numero_nfce);
  GravarNFCe(numero_nfce, serie, QString::number(cnf));
  b.numero_nfce = numero_nfce;
  b.numero_cnf = cnf;
  b.dhEmissao = ParaTDateTimeNV(emissao);
}

void GerarNFCe::Emitida(AutorizarNFCe& b, TAcaoEvNFCe acao, const TDados& d) {
  emitida_ = true;
  acaoEmitida_ = acao;
  QString msg, xml;
  int cod = -1;
  b.Retorno(cod, msg, chave, xml);
  if (cod != -1) codigoRet = cod;
  protocolo = b.Protocolo;
  contingencia = AcaoContingencia(acao);
  try {
    // The sale's state, the note's data and the issued document's record (which
    // the closing finishes with and which alone keeps the authority's protocol)
    // in one statement: all of it or none.
    AtualizarDadosVendaCFe(b, d, acao, true);
    registrado_ = true;
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& e) {
    gravado = false;
    erroGravacao = QString::fromUtf8(e.what());
  }
  if (!b.ErroArquivo().isEmpty() && !b.XMLProcessado().isEmpty()) {
    try {
      GuardaNotaAArquivar(b.XMLProcessado());
    } catch (const EAbort&) {
      throw;
    } catch (const std::exception& e) {
      // The note stands; its file is filed from the authority's copy by hand.
      erroCopiaArquivo_ = QString::fromUtf8(e.what());
    }
  }
}

void GerarNFCe::GuardaNotaEnviada(const QString& xml, const QString& codigo) {
  if (ExecutaSQLParametros(conexao_,
                           QStringLiteral("update venda set nfce_xml = :xml where ven_001 = :venda and emp_001 = :emp"
                                          " and tipofiscal = 'NFCE' and trim(ven_038) = :codigo"),
                           {xml, id_venda, id_empresa, codigo}) != 1)
    throw Exception("Esta venda foi marcada com outra NFC-e em outra estação. Nada foi enviado: abra a venda"
                    " novamente.");
}

void GerarNFCe::GuardaNotaAArquivar(const QString& xml) {
  ExecutaSQLParametros(conexao_,
                       QStringLiteral("update venda set nfce_xml = :xml, nfce_arquivar = true where ven_001 = :venda"
                                      " and emp_001 = :emp and ven_038 = :chave"),
                       {xml, id_venda, id_empresa, chave});
}

bool GerarNFCe::DuplicidadeOutraChave(const QString& texto, const QString& chave_enviada) {
  QString outra;
  for (auto it = QRegularExpression(QStringLiteral("\\d{44}")).globalMatch(texto); it.hasNext();) {
    const QString k = it.next().captured(0);
    if (k != chave_enviada) outra = k;
  }
  if (outra.isEmpty()) return false;
  Duplicidade = true;
  const TConsultaChave c = ConsultarChave(outra);
  if (c.autorizada) {
    // The number is that note's: this sale's note can never go under it. The
    // next issue draws another number; the cashier learns which note holds it.
    mensagem = QStringLiteral("NFC-e em Duplicidade! O número %1 da série %2 já tem a NFC-e de chave %3, autorizada"
                              " pela SEFAZ (protocolo %4). Confirme novamente para emitir a NFC-e desta venda com"
                              " outro número.")
                   .arg(numero_nfce)
                   .arg(serie, outra, c.protocolo);
    LimparReservaPropria();
    DesfazMarcacao();
    return true;
  }
  // Nothing known of that note yet: no other number is drawn for this sale
  // until the authority says what it holds under this one.
  pendente = incerta = true;
  mensagem = QStringLiteral("NFC-e em Duplicidade! A SEFAZ informou que o número %1 da série %2 já tem a NFC-e de"
                            " chave %3, que não pôde ser consultada%4. A venda continua com a NFC-e pendente:"
                            " confirme novamente para consultá-la.")
                 .arg(numero_nfce)
                 .arg(serie, outra,
                      c.motivo.isEmpty() ? (c.erro.isEmpty() ? QString() : QStringLiteral(" (") + CausaErroSefaz(c.erro) + QLatin1Char(')'))
                                         : QStringLiteral(" (") + c.motivo + QLatin1Char(')'));
  return true;
}

int GerarNFCe::ArquivarPendentes(int Aid_empresa) {
  struct TArquivo {
    int venda;
    QString chave, xml;
    QDateTime emissao;
  };
  std::vector<TArquivo> pendentes;
  {
    TQuery q(conexao_);
    AbreSQL(q,
            QStringLiteral("select ven_001, ven_038, nfce_xml, ven_037 from venda where emp_001 = :emp"
                           " and nfce_arquivar and length(ven_038) = 44 order by ven_001"),
            {Aid_empresa});
    for (; !q.Eof(); q.Next())
      pendentes.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsString(),
                           q.Fields(3).AsDateTime()});
  }
  if (pendentes.empty()) return 0;
  const QString pasta = CaminhoPrograma(QString::fromUtf8(PastasNFCe::kVenda));
  int n = 0;
  for (const TArquivo& a : pendentes) {
    try {
      GravarArquivoInteiro(CaminhoXMLNFCe(pasta, a.emissao, a.chave).toStdString(), a.xml.toStdString(), true);
    } catch (const std::exception&) {
      continue;  // left for the next run
    }
    ExecutaSQLParametros(conexao_,
                         QStringLiteral("update venda set nfce_arquivar = false where ven_001 = :venda"
                                        " and emp_001 = :emp"),
                         {a.venda, Aid_empresa});
    ++n;
  }
  return n;
}

bool GerarNFCe::RegravarDadosNFCe(int Aid_venda, int Aid_empresa) {
  id_venda = Aid_venda;
  id_empresa = Aid_empresa;
  gravado = true;
  erroGravacao.clear();
  TQuery q(conexao_);
  if (!AbreSQL(q,
               QStringLiteral("select numero_cupom, ven_036, ven_037, ven_038, protocolo from venda_documento_fiscal"
                              " where id_empresa = :emp and id_venda = :venda and tipofiscal = 'NFCE'"
                              " and length(ven_038) = 44"),
               {id_empresa, id_venda})) {
    mensagem = QStringLiteral("A venda não tem NFC-e emitida.");
    return false;
  }
  numero_nfce = q.Fields(0).AsInteger();
  serie = q.Fields(1).AsString();
  emissao = q.Fields(2).AsDateTime();
  chave = q.Fields(3).AsString();
  protocolo = q.Fields(4).AsString();
  q.Close();
  TDados d;
  AbrirConsultasVenda(d);
  const TValores v = CalcularValores(d.itens, d.Regime, d.Descto, d.Acresc);
  AutorizarNFCe b(conexao_);
  b.emit_RegTrib = d.Regime;
  for (const TProdutoNFCe& p : v.produtos) b.addProduto(p);
  for (const TDados::TPagamento& pg : d.pagamentos)
    b.addFormasPagto(pg.formaPagto, pg.Valor, pg.admCartao, pg.CNPJCRED, pg.BANDEIRA_CARTAO, pg.AUTORIZACAO,
                     pg.TIPO_INTEGRACAO, pg.xPag);
  // The emission kind is in the key (its 35th digit: 9 off line).
  const TAcaoEvNFCe acao = chave.mid(34, 1) == QLatin1String("9") ? taEvNFCeOffLine : taEvNFCeNormal;
  try {
    AtualizarDadosVendaCFe(b, d, acao);
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& e) {
    gravado = false;
    erroGravacao = QString::fromUtf8(e.what());
  }
  return gravado;
}

void GerarNFCe::LimparReservaPropria() {
  // The reserve belongs to the sale that took it: another sale's pending number
  // stays reserved.
  if (NumeroReservado(serie) == numero_nfce) LimparNumNFCe(serie);
}

void GerarNFCe::DesfazMarcacao() {
  if (numero_cupom == 0)
    numero_cupom = ProximoNumero({QStringLiteral("venda"), QStringLiteral("numero_cupom"), QStringLiteral("emp_001"),
                                  QStringLiteral("tipofiscal is null")},
                                 id_empresa, conexao_);
  LimpaNFCe();
}

void GerarNFCe::GravarNFCe(int numero, const QString& ASerie, const QString& codigo) {
  // What the draw saw is for the check before the marking only: any later one
  // asks the database as it stands then.
  sorteado_ = {};
  emissao = QDateTime::currentDateTime();
  // Whole seconds: the time goes into the note's text and, sent again, must
  // give the same text.
  emissao.setTime(QTime(emissao.time().hour(), emissao.time().minute(), emissao.time().second()));
  const QString marca = QStringLiteral(
      "update venda set VEN_036 = :serie, NUMERO_CUPOM = :numero, VEN_038 = :codigo, VEN_037 = :agora,"
      " NFCE_INFTEF = :tef, NFCE_XML = null, NFCE_ARQUIVAR = false,"
      " NFCE_CONTINGENCIA = false, NFCE_CONTINGENCIA_ENVIADA = true, TIPOFISCAL = 'NFCE'"
      " where ven_001 = :venda and emp_001 = :emp");
  const QVariant tef = infTef_.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(infTef_);
  // The usual case in one statement: the update locks the sale and re-checks,
  // on the row as it stands then, that it has no other document and is as this
  // issue read it. Anything else is told apart below, under the sale's lock.
  if (ExecutaSQLParametros(
          conexao_,
          marca + QStringLiteral(" and (coalesce(tipofiscal, '') = '' or (tipofiscal = 'NFCE'"
                                 " and length(coalesce(trim(ven_038), '')) <> 44)) and (not :vista"
                                 " or (coalesce(trim(ven_038), '') = :vista_codigo"
                                 " and coalesce(numero_cupom, 0) = :vista_numero))"),
          // (a code never read compares as the empty text it is read as)
          {ASerie, numero, codigo, emissao, tef, id_venda, id_empresa, vista_.lida,
           vista_.ven_038.isNull() ? QStringLiteral("") : vista_.ven_038, vista_.numero_cupom}) == 1)
    return;
  TransacaoBanco t(conexao_);
  TQuery q(conexao_);
  if (!AbreSQL(q,
               QStringLiteral("select coalesce(tipofiscal, ''), coalesce(trim(ven_038), ''), coalesce(numero_cupom, 0)"
                              " from venda where ven_001 = :venda and emp_001 = :emp for update"),
               {id_venda, id_empresa}))
    throw Exception("Venda " + std::to_string(id_venda) + " não encontrada.");
  const QString tipo = q.Fields(0).AsString();
  const QString codigoAtual = q.Fields(1).AsString();
  const int numeroAtual = q.Fields(2).AsInteger();
  if (!tipo.isEmpty() && (tipo != QLatin1String("NFCE") || codigoAtual.size() == 44))
    throw Exception("Esta venda já tem documento fiscal emitido em outra estação (" + tipo.toStdString() + ").");
  // Another station marked the sale with its own note since it was read: this
  // number and code would replace that note's, and both could reach the
  // authority.
  if (vista_.lida && (codigoAtual != vista_.ven_038 || numeroAtual != vista_.numero_cupom))
    throw Exception("Esta venda foi marcada com outra NFC-e (número " + std::to_string(numeroAtual) +
                    ") em outra estação. Nada foi enviado: abra a venda novamente.");
  q.Close();
  ExecutaSQLParametros(conexao_, marca, {ASerie, numero, codigo, emissao, tef, id_venda, id_empresa});
  t.Commit();
}

void GerarNFCe::LimpaNFCe() {
  TransacaoBanco t(conexao_);
  ExecutaSQLParametros(conexao_,
                       QStringLiteral("update venda set VEN_036 = null, VEN_038 = null, VEN_037 = null, TIPOFISCAL = null,"
                                      " NFCE_INFTEF = null, NFCE_XML = null, NFCE_ARQUIVAR = false, NUMERO_CUPOM = :numero, NFCE_CONTINGENCIA = false,"
                                      " NFCE_CONTINGENCIA_ENVIADA = false where ven_001 = :venda and emp_001 = :emp"
                                      " and coalesce(length(trim(ven_038)), 0) <> 44"),
                       {numero_cupom, id_venda, id_empresa});
  t.Commit();
}

bool GerarNFCe::SituacaoEmitida(const QString& Chave, TAcaoEvNFCe acao, const QDateTime& hora, QString& sets,
                                QVariantList& valores) const {
  const QVariant h = hora.isValid() ? QVariant(hora) : QVariant(QDateTime::currentDateTime());
  switch (acao) {
    case taEvNFCeNormal:
    case taEvNFCeOffLine:
    case taEvNFCeSugOffLine:
    case taEvNFCeXmlOffLine: {
      const bool off = acao != taEvNFCeNormal;
      // An off-line note keeps why it went off line, for the console.
      const QVariant motivo = off && !causaContingencia.isEmpty() ? QVariant(causaContingencia.left(1000))
                                                                  : QVariant(QMetaType(QMetaType::QString));
      sets = QStringLiteral("VEN_038 = :chave, VEN_037 = :hora, NFCE_CONTINGENCIA = :off,"
                            " NFCE_CONTINGENCIA_ENVIADA = false, NFCE_MOTIVO_PENDENCIA = :motivo");
      valores = {Chave, h, off, motivo};
      return true;
    }
    case taEvNFCeConsulta:
      // The note the authority took: no longer under way.
      sets = QStringLiteral("VEN_038 = :chave, VEN_037 = :hora, NFCE_CONTINGENCIA_ENVIADA = NFCE_CONTINGENCIA");
      valores = {Chave, h};
      return true;
    default:
      return false;
  }
}

void GerarNFCe::AtualizarSituacaoCFe(const QString& Chave, TAcaoEvNFCe acao, const QDateTime& hora) {
  const QVariant h = hora.isValid() ? QVariant(hora) : QVariant(QDateTime::currentDateTime());
  QString sets;
  QVariantList valores;
  if (SituacaoEmitida(Chave, acao, hora, sets, valores)) {
    ExecutaSQLParametros(conexao_,
                         QStringLiteral("update venda set ") + sets +
                             QStringLiteral(" where ven_001 = :VENDA and emp_001 = :EMP"),
                         valores << id_venda << id_empresa);
    return;
  }
  switch (acao) {
    case taEvNFCeCancela:
      // The emission time stays: the archive's month and the console read it.
      // The cancellation's time goes to the document's record.
      ExecutaSQLParametros(conexao_,
                           QStringLiteral("update venda set VEN_034 = :chave where ven_001 = :VENDA and emp_001 = :EMP"),
                           {Chave, id_venda, id_empresa});
      ExecutaSQLParametros(conexao_,
                           QStringLiteral("update venda_documento_fiscal set data_cancelamento = :hora"
                                          " where id_venda = :VENDA and id_empresa = :EMP"),
                           {h, id_venda, id_empresa});
      break;
    default:  // nothing to write (taEvNFCeAuto); the emissions were written above
      break;
  }
}

void GerarNFCe::AtualizarDadosVendaCFe(const AutorizarNFCe& b, const TDados& d, std::optional<TAcaoEvNFCe> acao,
                                       bool registra) {
  // One statement for the sale, its items, its payment lines and its closing
  // (each an update of its own table in the statement), whatever their number.
  // The CRT ordinal of the note: 0 Simples Nacional, 1 over the sub-limit, 2
  // normal regime.
  const int crt = std::clamp(b.emit_RegTrib - 1, 0, 2);
  // A row is updated once in a statement: the sale's fiscal state joins the
  // same update of the sale.
  QString situacao;
  QVariantList valoresSituacao;
  if (acao && !SituacaoEmitida(chave, *acao, emissao, situacao, valoresSituacao)) situacao.clear();
  QString sql = QStringLiteral("with venda_nfce as (update venda set PDV_CODIGO = :caixa, CRT_CODIGO = :crt,") +
                (situacao.isEmpty() ? QString() : QLatin1Char(' ') + situacao + QLatin1Char(',')) +
                QStringLiteral(" TIPOFISCAL = 'NFCE' where ven_001 = :venda and emp_001 = :empresa)");
  QVariantList valores{d.NumCaixa, crt};
  if (!situacao.isEmpty()) valores << valoresSituacao;
  valores << id_venda << id_empresa;
  if (registra) {
    sql += QStringLiteral(
        ", registro as (insert into venda_documento_fiscal (id_empresa, id_venda, tipofiscal, numero_cupom, ven_036,"
        " ven_037, ven_038, protocolo) values (:empresa, :venda, 'NFCE', :numero_doc, :serie_doc, :emissao_doc,"
        " :chave_doc, :protocolo_doc) on conflict (id_empresa, id_venda) do update set"
        " tipofiscal = excluded.tipofiscal, numero_cupom = excluded.numero_cupom, ven_036 = excluded.ven_036,"
        " ven_037 = excluded.ven_037, ven_038 = excluded.ven_038, protocolo = excluded.protocolo)");
    valores << numero_nfce << serie << emissao << chave
            << (protocolo.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(protocolo));
  }
  // The n-th item of the note is the n-th row read. A CST goes to its column
  // for every regime that sends one (all but the Simples Nacional), a CSOSN to
  // its own.
  const bool comCST = b.emit_RegTrib != 1;
  std::vector<QVariant> ite, orm, cst, cso, pisc, cofc, mod;
  std::vector<Currency> icmsp, icmsv, pisp, pisv, cofp, cofv, redicms, redst;
  std::vector<QString> cfop;
  const std::size_t n = std::min(b.aProdutos.size(), d.itens.size());
  for (std::size_t i = 0; i < n; ++i) {
    const TProdutoNFCe& p = b.aProdutos[i];
    const TItemVenda& row = d.itens[i];
    ite.emplace_back(row.nItem);
    orm.emplace_back(p.ICMS_Origem.toInt());
    cst.push_back(comCST ? QVariant(p.ICMS_CSTCSOSN.toInt()) : QVariant());
    cso.push_back(comCST ? QVariant() : QVariant(p.ICMS_CSTCSOSN.toInt()));
    icmsp.push_back(p.ICMS_Perc);
    icmsv.push_back(p.ICMS_Valor);
    pisc.emplace_back(p.PIS_CST.toInt());
    pisp.push_back(p.PIS_Perc);
    pisv.push_back(p.PIS_Valor);
    cofc.emplace_back(p.COFINS_CST.toInt());
    cofp.push_back(p.COFINS_Perc);
    cofv.push_back(p.COFINS_Valor);
    mod.emplace_back(row.Modalidade);
    cfop.push_back(p.CFOP);
    // Each reduction to its own column.
    redicms.push_back(CurrencyDigitado(row.RedBc));
    redst.push_back(CurrencyDigitado(row.RedBcSt));
  }
  if (n > 0) {
    sql += QStringLiteral(
        ", itens as (update vendaitem v set ORM_CODIGO = u.orm, CST_CONSUMIDOR = coalesce(u.cst, v.CST_CONSUMIDOR),"
        " CSO_CODIGO = coalesce(u.cso, v.CSO_CODIGO),"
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
        " where v.emp_001 = :empresa and v.ven_001 = :venda and v.ite_001 = u.ite)");
    valores << ListaInteirosNV(ite) << ListaInteirosNV(orm) << ListaInteirosNV(cst) << ListaInteirosNV(cso)
            << ListaDecimaisNV(icmsp) << ListaDecimaisNV(icmsv) << ListaInteirosNV(pisc) << ListaDecimaisNV(pisp)
            << ListaDecimaisNV(pisv) << ListaInteirosNV(cofc) << ListaDecimaisNV(cofp) << ListaDecimaisNV(cofv)
            << ListaInteirosNV(mod) << ListaTextosNV(cfop) << ListaDecimaisNV(redicms) << ListaDecimaisNV(redst);
  }

  std::vector<QVariant> npag, forma;
  const std::size_t m = std::min(b.aPagto.size(), d.pagamentos.size());
  for (std::size_t i = 0; i < m; ++i) {
    npag.emplace_back(d.pagamentos[i].nPagto);
    forma.emplace_back(d.pagamentos[i].formaPagto);
  }
  if (m > 0) {
    sql += QStringLiteral(
        ", pagamentos as (update encerravendaitem e set SFI_CODIGO = u.forma"
        " from unnest(cast(:npag as integer[]), cast(:forma as integer[])) as u(npag, forma)"
        " where e.emp_001 = :empresa and e.enc_001 = :enc and e.ite_001 = u.npag)");
    valores << ListaInteirosNV(npag) << ListaInteirosNV(forma);
  }
  sql += QStringLiteral(
      " update encerravenda set VEN_SATSTATUS = 23 where enc_001 = :enc and emp_001 = :empresa and ven_001 = :venda");
  valores << d.ENC_001;
  ExecutaSQLParametros(conexao_, sql, valores);
}
