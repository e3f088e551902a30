/*
 * Builds the electronic invoice (NF-e) of one stored outgoing note: reads the note, its company
 * and its lines from the database, fills the NFe structure group by group, then generates, signs,
 * writes and validates it through the component. GerarNFe is the way in; it binds the note to the
 * session's company and runs a TGeracao once. The header groups are filled before the items,
 * because the interstate tax of an item depends on them, and the items before the totals and the
 * additional text, which use the sums they leave. Data that cannot give a valid document ends the
 * run with an exception whose text names the problem. The functions at the end of the file hold
 * the lookup rules for the GTIN, the CFOP, the ANP code and the tax share.
 */
#include "uGerarNFeSaida.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "Funcao_DB.h"
#include "Transacao.h"
#include "VURuChaveAcesso.h"
#include "VURuConversao.h"
#include "VURuDinheiro.h"
#include "VURuNFeDANFeRL.h"
#include "VURuNotasFiscais.h"
#include "VURuPlataforma.h"
#include "VURuUtilBytes.h"
#include "VURuUtilTexto.h"
#include "uConfiguraNFeSaida.h"
#include "uConfiguracao.h"
#include "uDinheiro.h"
#include "uFuncoes.h"
#include "uSessao.h"
#include "uTotaisItensNota.h"
#include "uVersaoArquivo.h"

namespace {

// The NFe structures hold std::string; toStdString gives UTF-8, so accented names and addresses
// keep their letters.
std::string S(const QString& q) { return q.toStdString(); }


QString Texto(const TQuery& q, const char* campo) { return q.FieldByName(QString::fromLatin1(campo)).AsString(); }
// Amounts pass through double only on the way from the row; each is rounded when it becomes a
// Currency.
double Valor(const TQuery& q, const char* campo) { return q.FieldByName(QString::fromLatin1(campo)).AsFloat(); }
bool Nulo(const TQuery& q, const char* campo) { return q.FieldByName(QString::fromLatin1(campo)).IsNull(); }
// A situation code kept as a number, as its two-digit text ("" when null).
std::string DoisDigitos(const TQuery& q, const char* campo) {
  // Null must stay apart from zero: 0 becomes "00", a valid ICMS situation, while null becomes "",
  // which is in none of the code lists and so is refused by Item.
  if (Nulo(q, campo)) return std::string();
  return S(QString::number(q.FieldByName(QString::fromLatin1(campo)).AsInteger()).rightJustified(2, QLatin1Char('0')));
}

// A whole number of a company field, as the platform's conversion reads it.
int InteiroEstrito(const QString& texto) {
  // toInt returns 0 for a blank or non-numeric text, so without the check a missing city code or
  // CEP of the company would go out as 0.
  bool ok = false;
  const int v = texto.trimmed().toInt(&ok);
  if (!ok) throw EConvertError(("'" + texto + "' is not a valid integer value").toStdString());
  return v;
}

// An invalid date becomes the zero date value instead of being handed to EncodeDate.
TDateTime DataDe(const QDate& d) { return d.isValid() ? EncodeDate(d.year(), d.month(), d.day()) : 0; }

// CFOPs whose lines carry no interstate rate difference (DIFAL); read through
// CFOPSemDifalNotaSaida. The search is linear, so the order is free, but the declared size has to
// follow the list: a larger one would leave zeros that count as CFOPs.
constexpr std::array<int, 55> kCFOPSemDifal = {
    1414, 1415, 1451, 1452, 1554, 1664, 1902, 1903, 1904, 1906, 1907, 1909, 1913, 1914,
    1916, 1921, 1925, 2414, 2415, 2554, 2664, 2902, 2903, 2904, 2906, 2907, 2909, 2913,
    2914, 2916, 2921, 2925, 5664, 5665, 5902, 5903, 5906, 5907, 5909, 5913, 5916, 5925,
    6552, 6664, 6665, 6902, 6903, 6906, 6907, 6909, 6913, 6916, 6922, 6925, 6929};

// ANP fuel codes that turn ICMS situation 60 into cstRep60 in Combustivel. Kept as text because
// the match is on the exact string. The size must equal the number of codes: a larger one would
// leave null pointers for CodigoANPRepasse to compare with.
constexpr std::array<const char*, 62> kANPRepasse = {
    "210203001", "220102001", "320101001", "320101002", "320102001", "320102002", "320102003", "320102005",
    "320103001", "320103002", "320201001", "320301001", "410101001", "410102001", "410103001", "420101004",
    "420101005", "420102004", "420102005", "420104001", "420105001", "420106001", "420106002", "420202001",
    "420301001", "420301002", "420301004", "430101004", "510101001", "510101002", "510102001", "510102002",
    "510103001", "510201001", "510201003", "510301001", "510301003", "820101003", "820101004", "820101005",
    "820101006", "820101011", "820101012", "820101013", "820101014", "820101015", "820101016", "820101017",
    "820101018", "820101019", "820101020", "820101021", "820101022", "820101025", "820101026", "820101027",
    "820101030", "820101031", "820101032", "820101033", "820101034", "830101001"};

// The one fuel code for which Combustivel also fills the LPG percentages and the starting value.
// It is in kANPRepasse as well, so both rules can apply to the same line.
constexpr const char* kCodigoGLP = "210203001";

// Exact comparison, with no trimming or change of case; the callers pass codes already trimmed or
// formatted.
bool Entre(const std::string& codigo, std::initializer_list<const char*> lista) {
  return std::any_of(lista.begin(), lista.end(), [&](const char* c) { return codigo == c; });
}

// These codes have two digits and those of kCSOSNs three, so no code is in both lists and the code
// alone decides whether Item fills CST or CSOSN.
const std::initializer_list<const char*> kCSTs = {"00", "10", "20", "30", "40", "41", "45",
                                                  "50", "51", "60", "70", "80", "81", "90"};
const std::initializer_list<const char*> kCSOSNs = {"101", "102", "103", "201", "202",
                                                    "203", "300", "400", "500", "900"};

// The payment kinds by the payment form's sfi_codigo.
TVURuFormaPagamento FormaPagamento(int codigo) {
  // The position is the mapping: code n is entry n - 1, so 3 gives kFormas[2], fpCartaoCredito,
  // and 11 gives the last, fpSemPagamento. A new kind goes at the end, and the range check below
  // grows with it.
  static constexpr TVURuFormaPagamento kFormas[] = {
      fpDinheiro,     fpCheque,       fpCartaoCredito,   fpCartaoDebito, fpCreditoLoja, fpValeAlimentacao,
      fpValeRefeicao, fpValePresente, fpValeCombustivel, fpOutro,        fpSemPagamento};
  // Taking an unknown code as cash would declare a payment that was not made.
  if (codigo < 1 || codigo > 11)
    throw Exception("Forma de Pagamento não cadastrado [" + std::to_string(codigo) + "].");
  return kFormas[codigo - 1];
}

// The brand letter is matched trimmed but case-sensitive. Unlike the payment kind, an unknown or
// blank letter is no error: it is declared as bcOutros.
TVURuBandeiraCartao Bandeira(const QString& letra) {
  static const std::pair<const char*, TVURuBandeiraCartao> kBandeiras[] = {
      {"V", bcVisa}, {"M", bcMasterCard}, {"A", bcAmericanExpress}, {"S", bcSorocred}, {"D", bcDinersClub},
      {"E", bcElo},  {"H", bcHipercard},  {"R", bcAura},            {"C", bcCabal}};
  for (const auto& [l, b] : kBandeiras)
    if (letra.trimmed() == QLatin1String(l)) return b;
  return bcOutros;
}

// The open rows of one note, read once.
struct TFontesNota {
  // Each query of the generation runs on this connection, so all of them fall inside the
  // transaction Executa opens.
  QSqlDatabase conexao;
  int id_empresa = 0;
  int id_nota = 0;

  // Binds the note and company only where the statement names them, so one helper serves all the
  // fixed queries: kSqlEmpresa, for instance, has :emp but no :id. A statement with other
  // parameters has to be bound by its caller, as AliquotasDifal does.
  void Abre(TQuery& q, const QString& sql) const {
    q.SetSQL(sql);
    if (TParam* p = q.FindParam(QStringLiteral("id"))) p->Value = id_nota;
    if (TParam* p = q.FindParam(QStringLiteral("emp"))) p->Value = id_empresa;
    q.Open();
  }
};

// The customer is an inner join, so a note whose customer row is missing gives no row and is
// reported as not found. City, CFOP and carrier are left joins: a note without a carrier is still
// read, with those columns null. Dots are removed from the IBGE city code so that it converts to a
// number.
const QString kSqlNota = QStringLiteral(
    "select ns.*, c.cli_002 as nome_cliente, c.cli_004 as cpfcnpj_cliente, c.cli_005 as ie, c.cep_004, "
    "c.cli_008, c.cli_009, c.cep_003, c.cidade_desc, replace(ci.cid_003, '.', '') as codmunicip_ibge_cliente, "
    "c.uf as estado_cliente, c.tipo_pessoa, c.situacao_ie, c.cep_002, c.email, c.cli_012, "
    "cf.cfop_descricao, t.nome_fantasia as transp_nome, coalesce(t.cnpj, t.cpf) as transp_cnpj, "
    "t.inscricao_estadual as transp_ie, "
    "trim(coalesce(t.endereco_logradouro, '') || ' ' || coalesce(t.endereco_numero, '')) as transp_endereco, "
    "t.endereco_uf as transp_uf, t.endereco_cidade as transp_cidade "
    "from nota_saida ns "
    "join clientes c on c.emp_001 = ns.id_empresa and c.cli_001 = ns.id_cliente "
    "left join cidades ci on ci.cid_001 = c.cid_001 "
    "left join cfop cf on cf.cfop_codigo = ns.cfop "
    "left join fornecedor t on t.id_empresa = ns.id_empresa and t.id_fornecedor = ns.id_transportador "
    "where ns.id_nota_saida = :id and ns.id_empresa = :emp");

// The CEP loses its hyphen, dots and spaces here because InteiroEstrito accepts digits only. A
// null regime becomes 0, which Executa refuses.
const QString kSqlEmpresa = QStringLiteral(
    "select e.emp_004 as cnpj, e.emp_005 as ie, e.emp_002 as razao_social, e.emp_003 as nome_fantasia, "
    "e.emp_013 as fone, e.emp_006 as im, upper(es.est_003) as emit_uf, "
    "replace(replace(replace(coalesce(e.cep_002, ''), '-', ''), '.', ''), ' ', '') as cep, "
    "e.cep_004 as logradouro, e.emp_007 as numero, e.emp_008 as complemento, e.cep_003 as bairro, "
    "ci.cid_002 as cidade, replace(ci.cid_003, '.', '') as codmunicip_ibge, coalesce(e.crt_codigo, 0) as regime "
    "from empresas e left join cidades ci on ci.cid_001 = e.cid_001 "
    "left join estados es on es.est_001 = ci.est_001 where e.emp_001 = :emp");

// The approximate-tax rates: the first IBPT row of the item's NCM, else the
// company's defaults, else 0; the LPG starting weight comes with the product.
const QString kSqlItens = QStringLiteral(
    "select nsi.item, nsi.codigo_anp, nsi.cfop, nsi.cst, nsi.csosn, nsi.cst_pis, nsi.cst_cofins, nsi.cest, "
    "nsi.quantidade, nsi.valor_unitario, coalesce(nsi.valor_desconto, 0) as valor_desconto, "
    "coalesce(nsi.valor_despesas, 0) as valor_despesas, coalesce(nsi.valor_total, 0) as valor_total, "
    "coalesce(nsi.valor_frete, 0) as valor_frete, coalesce(nsi.valor_seguro, 0) as valor_seguro, "
    "coalesce(nsi.icms_aliq, 0) as icms_aliq, coalesce(nsi.icms_aliq_reducao, 0) as icms_aliq_reducao, "
    "coalesce(nsi.valor_base_icms, 0) as valor_base_icms, coalesce(nsi.valor_icms, 0) as valor_icms, "
    "coalesce(nsi.mvast, 0) as mvast, coalesce(nsi.icms_aliq_sub, 0) as icms_aliq_sub, "
    "coalesce(nsi.valor_base_icms_sub, 0) as valor_base_icms_sub, coalesce(nsi.valor_icms_sub, 0) as valor_icms_sub, "
    "coalesce(nsi.valor_ipi, 0) as valor_ipi, coalesce(nsi.pis_aliq, 0) as pis_aliq, "
    "coalesce(nsi.cofins_aliq, 0) as cofins_aliq, coalesce(nsi.valor_base_pis_cofins, 0) as valor_base_pis_cofins, "
    "coalesce(nsi.valor_pis, 0) as valor_pis, coalesce(nsi.valor_cofins, 0) as valor_cofins, "
    "nsi.complemento_descricao, "
    "m.mat_004 as codigo_material, m.mat_003 as descricao_material, u.uni_003 as unidade, "
    "coalesce(nsi.ncm, m.ncm) as ncm, m.orm_codigo as icms_origem, m.nao_relevante, m.cnpj_fabricante, "
    "coalesce(m.peso_partida_anp, 0.000) as peso_partida_anp, "
    "coalesce(i.aliqmunicipal, e.aliqmunicipalpadrao, 0) * coalesce(nsi.valor_unitario, 0) * nsi.quantidade * 0.01 "
    "  as imposto_municipal, "
    "coalesce(i.aliqestadual, e.aliqestadualpadrao, 0) * coalesce(nsi.valor_unitario, 0) * nsi.quantidade * 0.01 "
    "  as imposto_estadual, "
    "coalesce(i.aliqfednacional, e.aliqfednacionalpadrao, 0) * coalesce(nsi.valor_unitario, 0) * nsi.quantidade "
    "  * 0.01 as imposto_federal "
    "from nota_saida_item nsi "
    "join materiais m on m.emp_001 = nsi.id_empresa and m.mat_001 = nsi.id_material "
    "left join unidades u on u.emp_001 = m.emp_001 and u.uni_001 = m.uni_001 "
    "join empresas e on e.emp_001 = nsi.id_empresa "
    "left join lateral (select aliqmunicipal, aliqestadual, aliqfednacional from ibpt "
    "  where ibpt.ncm = coalesce(nsi.ncm, m.ncm) order by ibpt_001 limit 1) i on true "
    "where nsi.id_nota_saida = :id and nsi.id_empresa = :emp order by nsi.item");

// What the items feed back into the totals and the additional information.
struct TSomasItens {
  // The tributos_ sums add the unrounded amounts of the lines and are rounded only when printed,
  // while the three DIFAL sums add values already rounded to Currency, as the items carry them.
  double tributos_estadual = 0, tributos_federal = 0, tributos_total = 0;
  double vFCPUFDest = 0, vICMSUFDest = 0, vICMSUFRemet = 0;
};

// Work object for a single note. It keeps references to the component and the sources, which must
// outlive it, and it accumulates sums and caches rates that are never reset, so each note needs a
// new instance.
class TGeracao {
 public:
  TGeracao(TComponenteNFeSaida& componente, const TFontesNota& fontes)
      : comp_(componente), f_(fontes), nota_(fontes.conexao), empresa_(fontes.conexao) {}

  void Executa();

 private:
  void Identificacao(TNFe& n);
  void Emitente(TNFe& n);
  void Destinatario(TNFe& n);
  void Itens(TNFe& n);
  void Item(TNFe& n, const TQuery& q);
  void Difal(TNFe& n, TDetCollectionItem& det, const std::string& cfop);
  void Combustivel(TNFe& n, TDetCollectionItem& det, const TQuery& q);
  void Totais(TNFe& n);
  void Pagamentos(TNFe& n);
  void Referenciados(TNFe& n);
  void Transporte(TNFe& n);
  void Cobranca(TNFe& n);
  void InformacoesAdicionais(TNFe& n);

  // The internal rate of the customer's state and the interstate rate from the
  // issuer's, read once per note.
  std::pair<double, double> AliquotasDifal();
  // Percentage of the rate difference that goes to the destination state on a return: 40, 60, 80
  // or 100.
  double PartilhaDifal();

  TComponenteNFeSaida& comp_;
  const TFontesNota& f_;
  TQuery nota_, empresa_;
  // The company's CRT, 1 to 3 once Executa has checked it; it selects the situation column of the
  // lines and the legal text of the note.
  int regime_ = 0;
  // Trimmed and upper case, since they are compared with each other and with literals such as "BA"
  // and "EX".
  std::string emit_uf_, cliente_uf_;
  TSomasItens somas_;
  // Empty means not read yet, which a pair of zeros could not tell from rates that were looked up
  // and not found.
  std::optional<std::pair<double, double>> aliquotas_;
  std::optional<double> partilha_;
};

void TGeracao::Executa() {
  // The note is read from one snapshot: a line another station saves meanwhile
  // cannot give a document whose header and lines are of two moments. Nothing
  // is written and nothing is held past the reading.
  TransacaoBanco leitura(f_.conexao);
  // The isolation level has to be chosen before the first query of a transaction, so this stands
  // ahead of the first Abre and runs only when Externa() says so.
  if (leitura.Externa()) {
    TQuery q(f_.conexao);
    q.SetSQL(QStringLiteral("set transaction isolation level repeatable read read only"));
    q.ExecSQL();
  }
  f_.Abre(nota_, kSqlNota);
  // The query also filters by company, so a note that belongs to another company ends here too.
  if (nota_.Eof()) throw Exception("Nota fiscal de saída " + std::to_string(f_.id_nota) + " não encontrada(o)!");
  f_.Abre(empresa_, kSqlEmpresa);
  if (empresa_.Eof()) throw Exception("Empresa " + std::to_string(f_.id_empresa) + " não encontrada(o)!");
  regime_ = empresa_.FieldByName(QStringLiteral("regime")).AsInteger();
  // A company without a regime has no CRT: the authority refuses the note.
  if (regime_ < 1 || regime_ > 3) throw Exception("Regime tributário (CRT) da empresa não informado.");
  emit_uf_ = S(Texto(empresa_, "emit_uf").trimmed().toUpper());
  cliente_uf_ = S(Texto(nota_, "estado_cliente").trimmed().toUpper());

  // The layout's item IPI group needs a situation code the lines do not keep.
  {
    // The lines are checked as well as the header, so IPI on a single item is enough to refuse the
    // note. For the header, anything under half a cent counts as zero: 0.004 passes and 0.01 does
    // not.
    TQuery q(f_.conexao);
    f_.Abre(q, QStringLiteral("select count(*) from nota_saida_item where id_nota_saida = :id and id_empresa = :emp "
                              "and coalesce(valor_ipi, 0) <> 0"));
    if (q.Fields(0).AsInteger() > 0 || std::fabs(Valor(nota_, "valor_ipi")) >= 0.005)
      throw Exception(S(kTextoNotaSaidaComIPI));
  }

  TNotasFiscais& notas = comp_.NFe().NotasFiscais();
  // The component may still hold an earlier note, and the calls at the end act on the whole list;
  // clearing it leaves this note as the only one generated and validated.
  notas.Clear();
  NotaFiscal& nota = notas.Add();
  TNFe& n = nota.NFe();
  // The order from here on matters. Difal reads the destination, the purpose, the CRT and the
  // customer's IE indicator, so Identificacao, Emitente and Destinatario come before Itens; Totais
  // and InformacoesAdicionais use somas_ and come after it.
  Identificacao(n);
  Emitente(n);
  // Issuers in this state add one more CNPJ to the list of those authorised to access the XML.
  if (emit_uf_ == "BA") n.autXML.New()->CNPJCPF = "13.937.073/0001-56";
  Destinatario(n);
  Itens(n);
  Totais(n);
  Pagamentos(n);
  Referenciados(n);
  Transporte(n);
  Cobranca(n);
  InformacoesAdicionais(n);
  n.exporta.UFembarq.clear();
  n.exporta.xLocEmbarq.clear();
  n.compra.xNEmp.clear();
  n.compra.xPed.clear();
  n.compra.xCont.clear();
  // The rows are not needed past this point: everything the document takes from them has been
  // copied into n, and the generation and signing below run after the transaction has ended.
  nota_.Close();
  empresa_.Close();
  leitura.Commit();

  // The signature covers the generated content, so nothing in n may change after this call. The
  // business rules are checked last, on the signed and written note, and a failure reaches the
  // caller as an exception with the texts gathered in erros.
  notas.GerarNFe();
  nota.Assinar();
  nota.GravarXML();
  std::string erros;
  if (!notas.ValidarRegrasdeNegocios(erros)) throw Exception(erros);
}

void TGeracao::Identificacao(TNFe& n) {
  const int finalidade = nota_.FieldByName(QStringLiteral("finalidade")).AsInteger();
  const int indpres = nota_.FieldByName(QStringLiteral("indpres")).AsInteger();
  TIde& ide = n.Ide;
  ide.cUF = SiglaUFParaCodigoIBGE(emit_uf_);
  const int numero = nota_.FieldByName(QStringLiteral("numero")).AsInteger();
  ide.cNF = SortearCodigoNumerico(numero);
  // Cut while still a QString, so the 60 counts characters and not UTF-8 bytes, and an accented
  // letter is never split in two.
  ide.natOp = S(Texto(nota_, "cfop_descricao").left(60));
  ide.modelo = 55;
  ide.serie = nota_.FieldByName(QStringLiteral("serie")).AsInteger();
  ide.nNF = numero;
  // Issue and departure take the moment of generation, not a date stored with the note, so
  // generating the same note on another day gives it another date.
  ide.dEmi = Date();
  ide.dSaiEnt = Date();
  ide.hSaiEnt = Now();
  // Direction and purpose are decided apart. Purpose 7 is both an entry and a return, 8 an entry
  // with normal purpose, 3 a return that goes out; the others are normal outgoing notes.
  ide.tpNF = finalidade == 7 || finalidade == 8 ? tnEntrada : tnSaida;
  // Difal applies only to doInterestadual, so a customer in the issuer's own state or in "EX"
  // never gets the rate difference.
  if (emit_uf_ == cliente_uf_)
    ide.idDest = doInterna;
  else
    ide.idDest = cliente_uf_ == "EX" ? doExterior : doInterestadual;
  ide.cMunFG = InteiroEstrito(Texto(empresa_, "codmunicip_ibge"));
  // Without a DANFE report attached, tpImp keeps the value the structure started with.
  if (TVURuDFeDANFeReport* danfe = comp_.NFe().DANFE()) ide.tpImp = danfe->TipoDANFE;
  ide.tpEmis = TVURuTipoEmissao(comp_.iFormaEmissao);
  ide.tpAmb = TVURuTipoAmbiente(comp_.iAmbiente);
  ide.finNFe = finalidade == 3 || finalidade == 7 ? fnDevolucao : fnNormal;
  // Fixed for each note built here, so the final-consumer condition in Difal is always met and the
  // other conditions decide.
  ide.indFinal = cfConsumidorFinal;
  // The sales channel is taken only from ordinary sales, purpose 0. There, an indpres outside 1,
  // 2, 3 and 9 leaves the field at its initial value.
  if (finalidade != 0) {
    ide.indPres = pcNao;
  } else {
    switch (indpres) {
      case 1: ide.indPres = pcPresencial; break;
      case 2: ide.indPres = pcInternet; break;
      case 3: ide.indPres = pcTeleatendimento; break;
      case 9: ide.indPres = pcOutros; break;
      default: break;
    }
  }
  // Only an ordinary sale by internet (2) or telephone (3) is declared as made through an
  // intermediary; purpose 0 with indpres 1 gives iiSemOperacao.
  ide.indIntermed = finalidade == 0 && (indpres == 2 || indpres == 3) ? iiOperacaoComIntermediador : iiSemOperacao;
  ide.verProc = S(VersaoArquivo());
  comp_.DANFE().Site = S(LerConfigTexto("EDSITE", QString()));
}

void TGeracao::Emitente(TNFe& n) {
  TEmit& e = n.Emit;
  e.CNPJCPF = S(Texto(empresa_, "cnpj"));
  e.IE = S(Texto(empresa_, "ie"));
  e.xNome = S(Texto(empresa_, "razao_social"));
  e.xFant = S(Texto(empresa_, "nome_fantasia"));
  TEnderecoNFe& a = e.EnderEmit;
  a.xLgr = S(Texto(empresa_, "logradouro"));
  a.nro = S(Texto(empresa_, "numero"));
  a.xCpl = S(Texto(empresa_, "complemento"));
  a.xBairro = S(Texto(empresa_, "bairro"));
  a.cMun = InteiroEstrito(Texto(empresa_, "codmunicip_ibge"));
  a.xMun = S(Texto(empresa_, "cidade"));
  a.UF = emit_uf_;
  a.CEP = InteiroEstrito(Texto(empresa_, "cep"));
  a.cPais = 1058;
  a.xPais = "BRASIL";
  a.fone = S(Texto(empresa_, "fone"));
  e.IEST.clear();
  e.IM.clear();
  e.CNAE.clear();
  // The enumeration counts from 0 and the stored regime from 1, so 1 becomes the first value and 3
  // the third. The range check in Executa keeps this cast within them.
  e.CRT = TVURuCRT(regime_ - 1);
}

void TGeracao::Destinatario(TNFe& n) {
  TDest& d = n.Dest;
  d.CNPJCPF = S(Texto(nota_, "cpfcnpj_cliente"));
  d.ISUF.clear();
  d.xNome = S(Texto(nota_, "nome_cliente"));
  // "C" is a taxpayer, "I" is exempt, and anything else, blank included, is a non-taxpayer. Only
  // that last group can owe the rate difference computed in Difal.
  const QString situacao = Texto(nota_, "situacao_ie").trimmed().toUpper();
  if (situacao == QLatin1String("C")) {
    d.IE = S(Texto(nota_, "ie"));
    d.indIEDest = inContribuinte;
  } else {
    // A registration number left in the customer's record is not sent unless the customer is
    // marked as a taxpayer.
    d.IE.clear();
    d.indIEDest = situacao == QLatin1String("I") ? inIsento : inNaoContribuinte;
  }

  // A column left blank is as missing as a null one: the authority needs them all.
  const std::pair<const char*, const char*> exigidos[] = {
      {"cep_004", "- Logradouro não informado"},
      {"cli_008", "- Número não informado"},
      {"cep_003", "- Bairro não informado"},
      {"codmunicip_ibge_cliente", "- Código IBGE do municio não informado"},
      {"cidade_desc", "- Município não informado"},
      {"estado_cliente", "- Estado não informado"}};
  // The missing fields are gathered before throwing, so the user sees them all at once: a customer
  // without number and district gets two lines in the same message.
  QString faltas;
  for (const auto& [campo, texto] : exigidos)
    if (Nulo(nota_, campo) || Texto(nota_, campo).trimmed().isEmpty()) faltas += QString::fromUtf8(texto) + "\r\n";
  if (!faltas.isEmpty())
    throw Exception(S(QStringLiteral("Dados de endereço do cliente inválidos ou insuficientes:\r\n") + faltas));

  TEnderecoNFe& a = d.EnderDest;
  a.xLgr = S(Texto(nota_, "cep_004"));
  a.nro = S(Texto(nota_, "cli_008"));
  a.xCpl = S(Texto(nota_, "cli_009"));
  a.xBairro = S(Texto(nota_, "cep_003"));
  a.cMun = Texto(nota_, "codmunicip_ibge_cliente").trimmed().toInt();
  a.xMun = S(Texto(nota_, "cidade_desc"));
  a.UF = cliente_uf_;
  a.cPais = 1058;
  a.xPais = "BRASIL";
  a.fone = S(Texto(nota_, "cli_012"));
  // The CEP is not among the required fields. "12345-678" gives 12345678, and a blank or
  // unreadable one gives 0 instead of stopping the note.
  bool ok = false;
  const int cep = Texto(nota_, "cep_002").remove(u'-').trimmed().toInt(&ok);
  a.CEP = ok ? cep : 0;
}

// The lines come ordered by their item number, and the document keeps that order.
void TGeracao::Itens(TNFe& n) {
  TQuery q(f_.conexao);
  f_.Abre(q, kSqlItens);
  for (; !q.Eof(); q.Next()) Item(n, q);
}

void TGeracao::Item(TNFe& n, const TQuery& q) {
  // The item joins the note before its data is checked; an exception further down abandons the
  // whole generation, not just this line.
  TDetCollectionItem& det = *n.Det.New();
  TProd& p = det.Prod;
  const std::string codigo = S(Texto(q, "codigo_material"));
  const std::string cfop = S(Texto(q, "cfop").trimmed());
  p.nItem = q.FieldByName(QStringLiteral("item")).AsInteger();
  p.cProd = codigo;
  p.cEAN = p.cEANTrib = GTINNotaSaida(codigo);
  p.xProd = S(Texto(q, "descricao_material"));
  p.NCM = S(Texto(q, "ncm"));
  p.EXTIPI.clear();
  p.CFOP = cfop;
  p.uCom = p.uTrib = S(Texto(q, "unidade"));
  p.qCom = p.qTrib = CurrencyDigitado(Valor(q, "quantidade"));
  // Every amount of the line to the cent once, as the header sums them: the
  // note's totals are then the sums of exactly what its items carry.
  const TValoresLinhaNota linha =
      ValoresLinhaNota(Valor(q, "valor_total"), Valor(q, "valor_desconto"), Valor(q, "valor_despesas"));
  // linha.produto is in whole cents, and kScale / 100 is the number of raw units in a cent, so the
  // conversion is pure integer arithmetic and adds no rounding.
  p.vProd = Currency::FromRaw(linha.produto * (Currency::kScale / 100));
  // The typed unit value when quantity x unit gives the line; otherwise the
  // unit that does, at the layout's ten decimals.
  const double quantidade = Valor(q, "quantidade"), unitario = Valor(q, "valor_unitario");
  // For example, 3 units typed at 3.33 give 9.99. If the line is worth 10.00, the document carries
  // 3.3333333333 instead, so that quantity times unit agrees with the line.
  p.vUnCom = p.vUnTrib =
      ValorLinhaDocumento(quantidade, unitario) == p.vProd ? unitario : UnitarioDaLinha(p.vProd, quantidade);
  p.vFrete = CurrencyDinheiro(Valor(q, "valor_frete"));
  p.vSeg = CurrencyDinheiro(Valor(q, "valor_seguro"));
  p.vDesc = CurrencyDinheiro(Valor(q, "valor_desconto"));
  p.vOutro = CurrencyDinheiro(Valor(q, "valor_despesas"));
  p.CEST = S(Texto(q, "cest"));
  det.infAdProd = S(Texto(q, "complemento_descricao"));
  // The manufacturer's CNPJ goes out only for goods marked as produced on a non-relevant scale;
  // for the others it is cleared even when the product has one.
  if (q.FieldByName(QStringLiteral("nao_relevante")).AsBoolean()) {
    p.indEscala = ieNaoRelevante;
    p.CNPJFab = S(Texto(q, "cnpj_fabricante"));
  } else {
    p.indEscala = ieRelevante;
    p.CNPJFab.clear();
  }

  TImposto& imp = det.Imposto;
  TICMS& icms = imp.ICMS;
  const std::string origem = S(Texto(q, "icms_origem").trimmed());
  bool ok = false;
  // The conversion is tried only for a single digit from 0 to 8. A blank or longer text leaves ok
  // false and stops the note with the offending code in the message.
  if (origem.size() == 1 && origem[0] >= '0' && origem[0] <= '8') icms.orig = CodigoParaOrigemMercadoria(ok, origem);
  if (!ok) throw Exception("Origem do Produto não cadastrada [" + origem + "].");

  std::string situacao;
  // Regime 3 classifies its lines by CST, stored as a number and padded to two digits; the other
  // two use the CSOSN, stored as text.
  if (regime_ == 3) {
    situacao = DoisDigitos(q, "cst");
  } else {
    situacao = S(Texto(q, "csosn").trimmed());
  }
  // ok still holds the result of the origin check. Set back to false, it also catches a code found
  // in neither list, for which no conversion runs at all.
  ok = false;
  if (Entre(situacao, kCSTs))
    icms.CST = CodigoParaCSTIcms(ok, situacao);
  else if (Entre(situacao, kCSOSNs))
    icms.CSOSN = CodigoParaCSOSNIcms(ok, situacao);
  if (!ok) throw Exception("CST/CSOSN do Produto não cadastrado [" + situacao + "].");
  icms.modBC = dbiValorOperacao;
  icms.vBC = CurrencyDinheiro(Valor(q, "valor_base_icms"));
  icms.pICMS = CurrencyDigitado(Valor(q, "icms_aliq"));
  icms.vICMS = CurrencyDinheiro(Valor(q, "valor_icms"));
  icms.pRedBC = CurrencyDigitado(Valor(q, "icms_aliq_reducao"));
  icms.modBCST = dbisMargemValorAgregado;
  icms.pMVAST = CurrencyDigitado(Valor(q, "mvast"));
  // The lines keep no reduction for the ST base, so it is always sent as zero.
  icms.pRedBCST = Currency();
  icms.vBCST = CurrencyDinheiro(Valor(q, "valor_base_icms_sub"));
  icms.pICMSST = CurrencyDigitado(Valor(q, "icms_aliq_sub"));
  icms.vICMSST = CurrencyDinheiro(Valor(q, "valor_icms_sub"));

  const std::string cst_pis = DoisDigitos(q, "cst_pis"), cst_cofins = DoisDigitos(q, "cst_cofins");
  ok = false;
  imp.PIS.CST = CodigoParaCstPis(ok, cst_pis);
  if (!ok) throw Exception("PIS CST do Produto não cadastrado [" + cst_pis + "].");
  ok = false;
  imp.COFINS.CST = CodigoParaCstCofins(ok, cst_cofins);
  if (!ok) throw Exception("COFINS CST do Produto não cadastrado [" + cst_cofins + "].");
  // PIS and COFINS share one stored base; only their rates and amounts differ.
  const Currency base = CurrencyDinheiro(Valor(q, "valor_base_pis_cofins"));
  imp.PIS.vBC = base;
  imp.PIS.pPIS = CurrencyDigitado(Valor(q, "pis_aliq"));
  imp.PIS.vPIS = CurrencyDinheiro(Valor(q, "valor_pis"));
  // Both taxes go out by percentage of value, so the fields for taxation by quantity are zero.
  imp.PIS.qBCProd = imp.PIS.vAliqProd = Currency();
  imp.COFINS.vBC = base;
  imp.COFINS.pCOFINS = CurrencyDigitado(Valor(q, "cofins_aliq"));
  imp.COFINS.vCOFINS = CurrencyDinheiro(Valor(q, "valor_cofins"));
  imp.COFINS.qBCProd = imp.COFINS.vAliqProd = Currency();
  imp.PISST = TPISST();
  imp.COFINSST = TCOFINSST();

  const double municipal = Valor(q, "imposto_municipal"), estadual = Valor(q, "imposto_estadual"),
               federal = Valor(q, "imposto_federal");
  // Rounded once, on the sum of the three shares: 0.004 + 0.004 + 0.004 gives 0.01, where rounding
  // each share first would give 0.00.
  imp.vTotTrib = CurrencyDinheiro(municipal + estadual + federal);
  somas_.tributos_estadual += estadual;
  somas_.tributos_federal += federal;
  somas_.tributos_total += municipal + estadual + federal;

  // Both calls work on the ICMS and product groups filled above, so they close the item.
  Difal(n, det, cfop);
  Combustivel(n, det, q);
}

std::pair<double, double> TGeracao::AliquotasDifal() {
  if (aliquotas_) return *aliquotas_;
  // The cache is set to zero rates before the lookup, so a state that is not found is not asked
  // for again on the next item.
  aliquotas_ = std::make_pair(0.0, 0.0);
  // The abbreviation becomes part of a column name: only one of the 27 states may.
  if (SiglaUFParaCodigoIBGE(cliente_uf_) <= 0) return *aliquotas_;
  TQuery q(f_.conexao);
  // The column is the destination state and the row the state of origin. For an issuer in SP and a
  // customer in BA, column c_ba gives the internal rate in row BA and the interstate rate in row
  // SP.
  q.SetSQL(QStringLiteral("select uf, coalesce(c_%1, 0) as aliquota from aliquotas where uf in (:destino, :origem)")
               .arg(QString::fromStdString(cliente_uf_).toLower()));
  q.ParamByName(QStringLiteral("destino")).Value = QString::fromStdString(cliente_uf_);
  q.ParamByName(QStringLiteral("origem")).Value = QString::fromStdString(emit_uf_);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    const std::string uf = S(q.Fields(0).AsString().trimmed().toUpper());
    // Rows may come in either order, so each is recognised by its state; a rate whose row is
    // missing stays 0.
    if (uf == cliente_uf_) aliquotas_->first = q.Fields(1).AsFloat();
    if (uf == emit_uf_) aliquotas_->second = q.Fields(1).AsFloat();
  }
  return *aliquotas_;
}

double TGeracao::PartilhaDifal() {
  if (partilha_) return *partilha_;
  // Stays empty when the note references no document, when that document is not stored here or
  // when it has no issue date; PartilhaDifalDevolucao then gives 100.
  std::optional<int> ano;
  TQuery r(f_.conexao);
  // Only the first referenced document counts: its year sets the share for all the items of the
  // return.
  f_.Abre(r, QStringLiteral("select chave_nfe from nota_saida_doc_referenciado where id_nota_saida = :id "
                            "and id_empresa = :emp order by item limit 1"));
  if (!r.Eof()) {
    TQuery q(f_.conexao);
    q.SetSQL(QStringLiteral("select date_part('year', data_emissao) from nota_saida where chave_autorizacao = :chave"));
    q.ParamByName(QStringLiteral("chave")).Value = r.Fields(0).AsString();
    q.Open();
    if (!q.Eof() && !q.Fields(0).IsNull()) ano = q.Fields(0).AsInteger();
  }
  partilha_ = PartilhaDifalDevolucao(ano);
  return *partilha_;
}

void TGeracao::Difal(TNFe& n, TDetCollectionItem& det, const std::string& cfop) {
  TICMS& icms = det.Imposto.ICMS;
  TICMSUFDest& uf = det.Imposto.ICMSUFDest;
  // The difference is due only when all of this holds: an issuer outside Simples Nacional, a sale
  // to another state, a final consumer who is no taxpayer, a normal or return note, a situation
  // other than 40 and 41, and a CFOP not in the exempt list.
  const bool calcula = n.Emit.CRT != crtSimplesNacional && n.Ide.idDest == doInterestadual &&
                       n.Ide.indFinal == cfConsumidorFinal && n.Dest.indIEDest == inNaoContribuinte &&
                       (n.Ide.finNFe == fnNormal || n.Ide.finNFe == fnDevolucao) && icms.CST != cst40 &&
                       icms.CST != cst41 && !CFOPSemDifalNotaSaida(cfop);
  // Emptied first, so an item without the difference keeps no values in this group and adds
  // nothing to the sums.
  uf = TICMSUFDest();
  if (!calcula) {
    icms.pST = icms.pICMS;
    return;
  }
  const double fcp = 2;
  uf.vBCUFDest = uf.vBCFCPUFDest = icms.vBC;
  uf.pFCPUFDest = CurrencyDigitado(fcp);
  // Here pST is the ICMS rate plus the two points of the poverty fund: 12 becomes 14. Items
  // outside the rule above get the plain rate.
  icms.pST = CurrencyDigitado(DoubleDeCurrency(icms.pICMS) + fcp);
  const auto [interna, interestadual] = AliquotasDifal();
  uf.pICMSUFDest = CurrencyDigitado(interna);
  uf.pICMSInter = CurrencyDigitado(interestadual);
  // Normal notes give the destination the whole difference; only returns follow the share of the
  // original note's year, which PartilhaDifal looks up.
  uf.pICMSInterPart = CurrencyDigitado(n.Ide.finNFe == fnDevolucao ? PartilhaDifal() : 100.0);
  const double vBC = DoubleDeCurrency(icms.vBC);
  // With a base of 1000, rates of 18 and 12 and a return of a 2017 note: the fund is 1000 x 2% =
  // 20, the difference 6% = 60, of which 60% = 36 goes to the destination and 24 to the sender.
  uf.vFCPUFDest = CurrencyDigitado(vBC * DoubleDeCurrency(uf.pFCPUFDest) / 100);
  const double d = (DoubleDeCurrency(uf.pICMSUFDest) - DoubleDeCurrency(uf.pICMSInter)) / 100 * vBC;
  uf.vICMSUFDest = CurrencyDigitado(d * DoubleDeCurrency(uf.pICMSInterPart) / 100);
  uf.vICMSUFRemet = CurrencyDigitado(d * (100 - DoubleDeCurrency(uf.pICMSInterPart)) / 100);
  // Adds the rounded values of the item, so that the note's totals match what the items show.
  somas_.vFCPUFDest += DoubleDeCurrency(uf.vFCPUFDest);
  somas_.vICMSUFDest += DoubleDeCurrency(uf.vICMSUFDest);
  somas_.vICMSUFRemet += DoubleDeCurrency(uf.vICMSUFRemet);
}

void TGeracao::Combustivel(TNFe& n, TDetCollectionItem& det, const TQuery& q) {
  const std::string anp = S(Texto(q, "codigo_anp").trimmed());
  // No ANP code means the line is not fuel, and the group stays untouched.
  if (anp.empty()) return;
  // A code that is no number ends the fuel group where it stands.
  bool ok = false;
  const int codigo = QString::fromStdString(anp).toInt(&ok);
  if (!ok) return;
  TComb& c = det.Prod.comb;
  c.cProdANP = codigo;
  c.descANP = det.Prod.xProd;
  c.UFcons = cliente_uf_;
  // This product is declared as pure LPG: 100% LPG and no natural gas, national or imported.
  if (anp == kCodigoGLP) {
    c.pGLP = CurrencyDigitado(100);
    c.pGNn = c.pGNi = Currency();
    const double peso = Valor(q, "peso_partida_anp");
    // Value of the line per unit of starting weight, to two decimals: 1000.00 over 13 gives 76.92.
    // The test on peso prevents a division by zero when the product has no weight registered.
    c.vPart = peso > 0 ? CurrencyDigitado(ArredondaValor(2, DoubleDeCurrency(det.Prod.vProd) / peso)) : Currency();
  }
  TICMS& icms = det.Imposto.ICMS;
  // Applies only under the normal regime and only to situation 60; a listed fuel with another
  // situation keeps its own.
  if (n.Emit.CRT == crtRegimeNormal && icms.CST == cst60 && CodigoANPRepasse(anp)) icms.CST = cstRep60;
}

void TGeracao::Totais(TNFe& n) {
  // The sums of exactly what the items carry (the header stored the same
  // figures, summed from the same lines by the same rule).
  std::int64_t vBC = 0, vICMS = 0, vBCST = 0, vST = 0, vProd = 0, vFrete = 0, vSeg = 0, vDesc = 0, vOutro = 0,
               vPIS = 0, vCOFINS = 0, vTotTrib = 0;
  // Adds the raw integers behind Currency, so the sums are exact and no rounding error builds up
  // over many lines.
  for (const TDetCollectionItem* d : n.Det) {
    const TICMS& icms = d->Imposto.ICMS;
    vBC += icms.vBC.raw;
    vICMS += icms.vICMS.raw;
    vBCST += icms.vBCST.raw;
    vST += icms.vICMSST.raw;
    vProd += d->Prod.vProd.raw;
    vFrete += d->Prod.vFrete.raw;
    vSeg += d->Prod.vSeg.raw;
    vDesc += d->Prod.vDesc.raw;
    vOutro += d->Prod.vOutro.raw;
    vPIS += d->Imposto.PIS.vPIS.raw;
    vCOFINS += d->Imposto.COFINS.vCOFINS.raw;
    vTotTrib += d->Imposto.vTotTrib.raw;
  }
  const auto C = Currency::FromRaw;
  TICMSTot& t = n.Total.ICMSTot;
  // Under Simples Nacional the note's ICMS base is sent as zero, whatever the items carry.
  t.vBC = n.Emit.CRT != crtSimplesNacional ? C(vBC) : Currency();
  t.vICMS = C(vICMS);
  // These three come from the sums Difal kept while the items were built, so Totais has to run
  // after Itens.
  t.vFCPUFDest = CurrencyDigitado(somas_.vFCPUFDest);
  t.vICMSUFDest = CurrencyDigitado(somas_.vICMSUFDest);
  t.vICMSUFRemet = CurrencyDigitado(somas_.vICMSUFRemet);
  t.vBCST = C(vBCST);
  t.vST = C(vST);
  t.vProd = C(vProd);
  t.vFrete = C(vFrete);
  t.vSeg = C(vSeg);
  t.vDesc = C(vDesc);
  t.vII = Currency();
  // The items carry no IPI group: the note's IPI is the header's.
  t.vIPI = CurrencyDinheiro(Valor(nota_, "valor_ipi"));
  t.vPIS = C(vPIS);
  t.vCOFINS = C(vCOFINS);
  t.vOutro = C(vOutro);
  // The lines, freight and insurance, and the tax added on top of the goods:
  // the authority wants the ST and IPI in the note's value.
  t.vNF = C(vProd - vDesc + vOutro + vFrete + vSeg + vST + t.vIPI.raw);
  // Informative only, and not part of vNF. For products 100, discount 10, other expenses 5,
  // freight 8, insurance 2, ST 12 and no IPI, vNF is 117, whatever this total says.
  t.vTotTrib = C(vTotTrib);
}

void TGeracao::Pagamentos(TNFe& n) {
  n.pag.vTroco = Currency();
  // A note that is not an ordinary sale gets a single entry of the kind "no payment" with zero
  // value, and its stored payments are not read.
  if (nota_.FieldByName(QStringLiteral("finalidade")).AsInteger() != 0) {
    TpagCollectionItem& p = *n.pag.New();
    p.tPag = fpSemPagamento;
    p.vPag = Currency();
    p.tpIntegra = tiPagNaoIntegrado;
    p.tBand = bcOutros;
    p.CNPJ.clear();
    p.cAut.clear();
    return;
  }
  TQuery q(f_.conexao);
  f_.Abre(q, QStringLiteral("select p.valor, p.autorizacao, f.for_002, f.cnpjcred, f.bandeira_cartao, f.sfi_codigo, "
                            "f.tipo_integracao from nota_saida_pagamentos p "
                            "join formapgto f on f.emp_001 = p.id_empresa and f.for_001 = p.id_forma "
                            "where p.id_nota_saida = :id and p.id_empresa = :emp order by p.item"));
  for (; !q.Eof(); q.Next()) {
    // Raises an exception for a kind outside 1 to 11, so no payment is declared under a guessed
    // form.
    const TVURuFormaPagamento forma = FormaPagamento(q.FieldByName(QStringLiteral("sfi_codigo")).AsInteger());
    const bool integrado = q.FieldByName(QStringLiteral("tipo_integracao")).AsInteger() == 1;
    TpagCollectionItem& p = *n.pag.New();
    p.vPag = CurrencyDigitado(Valor(q, "valor"));
    p.tpIntegra = integrado ? tiPagIntegrado : tiPagNaoIntegrado;
    // Starting value for each kind; only the card payments below replace it with the brand
    // registered for the payment form.
    p.tBand = bcOutros;
    p.tPag = forma;
    // The kind "other" says nothing by itself, so the name of the payment form goes along as its
    // description.
    if (forma == fpOutro) p.xPag = S(Texto(q, "for_002"));
    if (forma == fpCartaoCredito || forma == fpCartaoDebito) {
      // The acquirer's CNPJ and the authorisation code are sent only when the card payment is
      // integrated with the system; the brand goes out in both cases.
      if (integrado) {
        p.CNPJ = S(Texto(q, "cnpjcred"));
        p.cAut = S(Texto(q, "autorizacao"));
      }
      p.tBand = Bandeira(Texto(q, "bandeira_cartao"));
    }
  }
}

void TGeracao::Referenciados(TNFe& n) {
  TQuery q(f_.conexao);
  f_.Abre(q, QStringLiteral("select tipo_doc, chave_nfe, numero_ecf, numero_cupom_ecf from nota_saida_doc_referenciado "
                            "where id_nota_saida = :id and id_empresa = :emp order by item"));
  for (; !q.Eof(); q.Next()) {
    TNFrefCollectionItem& r = *n.Ide.NFref.New();
    // A document of type NFE is referenced by its access key; any other type is taken as a fiscal
    // printer coupon, identified by printer and coupon number.
    if (Texto(q, "tipo_doc").trimmed().toUpper() == QLatin1String("NFE")) {
      r.refNFe = S(Texto(q, "chave_nfe").trimmed());
    } else {
      r.RefECF.modelo = ECFModRef2D;
      r.RefECF.nECF = S(Texto(q, "numero_ecf"));
      r.RefECF.nCOO = S(Texto(q, "numero_cupom_ecf"));
    }
  }
}

void TGeracao::Transporte(TNFe& n) {
  TTransp& t = n.Transp;
  const int modalidade = nota_.FieldByName(QStringLiteral("transp_modalidade")).AsInteger();
  // Checked before the cast, so a number outside 0 to 4 is declared as no freight instead of
  // becoming an undefined mode.
  t.modFrete = modalidade >= 0 && modalidade <= 4 ? TVURuModalidadeFrete(modalidade) : mfSemFrete;
  t.Transporta.CNPJCPF = S(Texto(nota_, "transp_cnpj"));
  t.Transporta.xNome = S(Texto(nota_, "transp_nome"));
  t.Transporta.IE = S(Texto(nota_, "transp_ie"));
  t.Transporta.xEnder = S(Texto(nota_, "transp_endereco"));
  t.Transporta.xMun = S(Texto(nota_, "transp_cidade"));
  t.Transporta.UF = S(Texto(nota_, "transp_uf").trimmed().toUpper());
  // The note keeps one set of volume data, so exactly one volume group is written, even when its
  // fields are empty.
  TVolCollectionItem& v = *t.Vol.New();
  v.qVol = nota_.FieldByName(QStringLiteral("transp_quantidade_volumes")).AsInteger();
  v.esp = S(Texto(nota_, "transp_especie"));
  v.marca = S(Texto(nota_, "transp_marca"));
  v.nVol = S(Texto(nota_, "transp_numero_volumes"));
  v.pesoL = CurrencyDigitado(Valor(nota_, "transp_peso_liquido"));
  v.pesoB = CurrencyDigitado(Valor(nota_, "transp_peso_bruto"));
  t.veicTransp.placa = S(Texto(nota_, "transp_placa_numero"));
  t.veicTransp.UF = S(Texto(nota_, "transp_placa_uf"));
  t.veicTransp.RNTC = S(Texto(nota_, "transp_rntc"));
}

void TGeracao::Cobranca(TNFe& n) {
  const QString fatura = Texto(nota_, "numero_fatura").trimmed();
  // Asked per note: a bill of one note does not make the next one need it.
  comp_.NFe().Configuracoes().Geral().CamposFatObrigatorios = !fatura.isEmpty();
  if (!fatura.isEmpty()) {
    TFat& f = n.Cobr.Fat;
    f.nFat = S(fatura);
    // The bill is the note's full value with no discount, so original and net are the same.
    f.vOrig = CurrencyDigitado(Valor(nota_, "valor_total"));
    f.vDesc = Currency();
    f.vLiq = f.vOrig;
  }
  // The instalments are read even when the note has no bill number.
  TQuery q(f_.conexao);
  f_.Abre(q, QStringLiteral("select data_vencimento, valor from nota_saida_duplicata where id_nota_saida = :id "
                            "and id_empresa = :emp order by item"));
  // Instalments are numbered again from 001 in item order, so the second one is 002 whatever
  // number it had when stored.
  for (int i = 1; !q.Eof(); q.Next(), ++i) {
    TDupCollectionItem& d = *n.Cobr.Dup.New();
    d.nDup = S(QString::number(i).rightJustified(3, QLatin1Char('0')));
    d.dVenc = DataDe(q.Fields(0).AsDateTime().date());
    d.vDup = CurrencyDigitado(q.Fields(1).AsFloat());
  }
}

void TGeracao::InformacoesAdicionais(TNFe& n) {
  std::string texto;
  const std::string digitado = S(Texto(nota_, "info_complementar"));
  // Only regime 1 gets the legal notice, placed ahead of what the user typed.
  if (regime_ == 1)
    texto = "DOCUMENTO EMITIDO POR ME OU EPP OPTANTE PELO SIMPLES NACIONAL, NÃO GERA DIREITO A CRÉDITO FISCAL DE "
            "ICMS, DE ISS E DE IPI  " +
            digitado;
  else
    // What the user typed goes out for every regime: dropping it would lose it.
    texto = digitado;
  // Appended to each note, even when the estimated taxes are zero. The total includes the
  // municipal share, which has no figure of its own, so it can exceed the state and federal
  // amounts shown.
  texto += ";** Valor Aproximado de Impostos   (Imp.Est) R$ " + FormatFloat("#0.00", somas_.tributos_estadual) +
           " ( Imp.Fed ) R$ " + FormatFloat("#0.00", somas_.tributos_federal) +
           "\r Valor Aproximado de Tributos desta NFe  R$ " + FormatFloat("#0.00", somas_.tributos_total) +
           "\r (Conforme lei Fed 12.741/2012 \"Fonte IBPT\")";
  n.InfAdic.infCpl = texto;
  n.InfAdic.infAdFisco.clear();
}

}  // namespace

std::string GTINNotaSaida(const std::string& codigo) {
  // A code of 13 characters that fails the check digit is no GTIN: the
  // authority refuses a cEAN with a wrong digit.
  return ConferirEAN13(codigo) ? codigo : std::string("SEM GTIN");
}

// A CFOP that is no number counts as not exempt, so Difal still weighs its other conditions for
// that line.
bool CFOPSemDifalNotaSaida(const std::string& cfop) {
  bool ok = false;
  const int c = QString::fromStdString(cfop).trimmed().toInt(&ok);
  return ok && std::find(kCFOPSemDifal.begin(), kCFOPSemDifal.end(), c) != kCFOPSemDifal.end();
}

// The whole text has to match; the code is expected already trimmed, as Combustivel passes it.
bool CodigoANPRepasse(const std::string& codigo) {
  return std::any_of(kANPRepasse.begin(), kANPRepasse.end(), [&](const char* c) { return codigo == c; });
}

int PartilhaDifalDevolucao(std::optional<int> ano) {
  // The destination's share grew from 40% in 2016 to the whole from 2019 on; a
  // note outside those years (or not found) is of the whole share, the only
  // other value the layout allows.
  if (ano == 2016) return 40;
  // A return of a 2017 note therefore gives 60% to the destination and leaves 40% with the sender,
  // while a 2015 or 2020 note falls to the 100 below.
  if (ano == 2017) return 60;
  if (ano == 2018) return 80;
  return 100;
}

// The company comes from the current session and not from the caller, so only notes of the company
// in use can be generated. An exception from Executa passes straight through to the caller.
void GerarNFe(TComponenteNFeSaida& componente, int id_nota_saida, QSqlDatabase conexao) {
  TFontesNota fontes{conexao, SessaoAtual.iEmp, id_nota_saida};
  TGeracao(componente, fontes).Executa();
}
