// The NF-e import: reading the note into the in-memory tables, and the supplier
// and carrier matched and registered.
#include "uRegrasImportacaoNFe.h"

#include <QJsonDocument>
#include <QStringList>
#include <cmath>

#include "Funcao_DB.h"
#include "Transacao.h"
#include "VURuNFe.h"
#include "VURuNFeComponente.h"
#include "VURuNotasFiscais.h"
#include "VURuChaveAcesso.h"
#include "VURuDFeSSLClasses.h"
#include "VURuUtilTexto.h"
#include "Mensagens.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string SdeI(const QString& s) { return s.toStdString(); }
// A text kept to the width of its column in the in-memory table.
QString Q(const std::string& s, int largura) { return QString::fromStdString(s).left(largura); }
// Currency holds an integer scaled by kScale, so dividing the raw value gives the amount in whole
// units.
double D(Currency c) { return double(c.raw) / double(Currency::kScale); }
// The model's four-decimal sums done in fixed point, then read as a float.
double D(std::int64_t raw) { return double(raw) / double(Currency::kScale); }

// A TDateTime counts days from 30/12/1899, with the time of day as the fraction: 1.5 becomes
// 31/12/1899 12:00. Zero stands for a date not given and yields an invalid QDateTime. Rounding to
// the millisecond keeps a fraction stored slightly low from losing one.
QDateTime DataHora(TDateTime d) {
  if (d == 0) return {};
  const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
  return base.addMSecs(std::llround(d * 86400000.0));
}

// A code of the layout as a number; none when it is not one.
std::optional<int> Numero(const std::string& codigo) {
  // An empty or non-numeric code fails the conversion and yields none, which keeps it apart from a
  // real zero: "00" gives 0, "" gives nothing.
  bool ok = false;
  const int v = Q(codigo).trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return v;
}

// A text for a column that takes no null: never bound as null.
QVariant Texto(const QString& s) { return s.isNull() ? QVariant(QString("")) : QVariant(s); }

}  // namespace

QString TextoSemAcessoImportacaoNFe() {
  return QStringLiteral("Usuário sem permissão de acesso à importação de NF-e, ou inativo!");
}

// Drops punctuation and blanks, so a formatted and a bare number compare equal: "12.345-6" becomes
// "123456".
QString SomenteDigitos(const QString& texto) {
  QString r;
  for (QChar c : texto)
    if (c.isDigit()) r += c;
  return r;
}

TImportacaoNFe::TImportacaoNFe(QSqlDatabase conexao, int empresa, int id_usuario)
    : id_usuario_nota(id_usuario), conexao_(std::move(conexao)), empresa_(empresa) {
  // Reads whether the company adds taxes and charges to the item cost. Without a company row the
  // option keeps its default, false.
  TQuery q(conexao_);
  if (AbreSQL(q, QStringLiteral("select inserir_custos_impostos_importacao_nfe from empresas where emp_001 = :emp"),
              {empresa_}))
    inserir_custos_impostos_importacao_nfe = q.Fields(0).AsBoolean();
}

// The row itself is the answer: an unknown user, an inactive one and one without the right all
// give no row, hence false.
bool TImportacaoNFe::UsuarioPodeImportar(QSqlDatabase conexao, int id_usuario) {
  TQuery q(conexao);
  return AbreSQL(q,
                 QStringLiteral("select 1 from usuarios where usu_001 = :id and sit_001 = 4 and b_acesso_nfe"),
                 {id_usuario});
}

// Each check throws on failure, so the later ones can rely on the earlier: the key has its 44
// digits by the time the protocol is compared with it. The question to the user comes last and is
// asked only for a note that passed everything else.
void VerificaNotaImportada(NotaFiscal& nota) {
  const TNFe& n = nota.NFe();
  const std::string id = n.infNFe.ID;
  // The key is the Id without its three-letter prefix. The length test keeps substr from throwing
  // on a shorter Id, which is then refused below through its empty key.
  const std::string chave = id.size() > 3 ? id.substr(3) : std::string();
  int digito = -1;
  // The order of these tests matters: length and digits are settled before the key is cut and
  // indexed. The check digit is calculated over the first 43 digits and compared with the 44th.
  const bool chaveOk = chave.size() == 44 && SoDigitos(chave) && CalcularDigitoChave(chave.substr(0, 43), digito) &&
                       digito == chave[43] - '0';
  if (id.rfind("NFe", 0) != 0 || !chaveOk)
    throw Exception(SdeI(kTextoChaveInvalidaImportacao.arg(Q(id))));
  if (!nota.VerificarAssinatura())
    throw Exception(SdeI(kTextoAssinaturaInvalidaImportacao) + nota.ErroValidacao());
  const TProcNFe& prot = n.procNFe;
  // Both an authorised status and a protocol number are required. A status of 0 means no protocol
  // was read and is shown as "nenhum".
  if ((prot.cStat != 100 && prot.cStat != 150) || Trim(prot.nProt).empty())
    throw Exception(SdeI(kTextoSemProtocoloImportacao.arg(prot.cStat == 0 ? QStringLiteral("nenhum")
                                                                         : QString::number(prot.cStat))));
  // Only the digits of the protocol's key are compared. A valid protocol belonging to another note
  // is refused here.
  if (FiltrarDigitos(prot.chNFe) != chave)
    throw Exception(SdeI(kTextoProtocoloOutraChaveImportacao.arg(Q(prot.chNFe), Q(chave))));
  // The question's default button is No, and declining raises like any other refusal, so the
  // caller has one way of learning that the note was not loaded.
  if (n.Ide.tpAmb == taHomologacao &&
      !PerguntaSimNao(kTextoHomologacaoImportacao, kTituloAtencao, IconeMensagem::Pergunta, BotaoPadrao::Nao))
    throw Exception(SdeI(kTextoHomologacaoRecusadaImportacao));
}

// Clears the tables, opens the file, checks its note, fills the tables and then matches them with
// the registers. The checks must stay ahead of CarregarNFe: a refusal by VerificaNotaImportada
// then leaves the tables empty.
void TImportacaoNFe::CarregaArquivo(const QString& arquivo) {
  // A refused file leaves nothing of an earlier one to import.
  cdsNotaEntrada.reset();
  cdsNotaEntradaItem.clear();
  cdsDocRef.clear();
  cdsDuplicata.clear();
  // The component only reads and checks here: nothing is generated, signed or
  // sent. The signature is checked with the certificate it carries.
  TVURuNFe VURuNFe1;
  VURuNFe1.Configuracoes().Geral().SetSSLCryptLib(cryOpenSSL);
  VURuNFe1.Configuracoes().Geral().SetSSLXmlSignLib(xsLibXml2);
  VURuNFe1.NotasFiscais().Clear();
  if (!VURuNFe1.NotasFiscais().LoadFromFile(arquivo.toStdString()))
    throw Exception("Nenhuma NF-e encontrada no arquivo.");
  // Only the first note of the file is checked and loaded.
  VerificaNotaImportada(VURuNFe1.NotasFiscais().Items(0));
  CarregarNFe(VURuNFe1.NotasFiscais().Items(0).NFe());
  VerificaFornecedorTransportador();
  VerificaProdutos(false);
  // What is to be paid is the instalments: they should add up to the note.
  if (!cdsDuplicata.empty()) {
    // The comparison is made in cents because a sum of doubles can miss the total by a tiny
    // fraction: 33.33 + 33.33 + 33.34 must count as 100.00. A difference only warns; the note
    // stays loaded.
    double soma = 0;
    for (const TDuplicataImportacao& d : cdsDuplicata) soma += d.valor;
    const double total = cdsNotaEntrada->valor_total;
    if (EmCentavos(soma) != EmCentavos(total))
      MostraAviso(
          kTextoDuplicatasDiferemImportacao.arg(FormatoBR().FormataValor(soma), FormatoBR().FormataValor(total)));
  }
}

// Copies the parsed note into the four tables without touching the supplier or carrier match.
// CalculandoValores stays false while the rows are being filled and turns true only at the end, so
// an exception on the way leaves it false.
void TImportacaoNFe::CarregarNFe(const TNFe& n) {
  CalculandoValores = false;
  cdsNotaEntradaItem.clear();
  cdsDocRef.clear();
  cdsDuplicata.clear();
  // Builds a fresh header, so a field this note does not fill holds its default rather than a
  // value of the note before.
  cdsNotaEntrada.emplace();
  TNotaImportacao& h = *cdsNotaEntrada;

  h.cnpj_destinatario = Q(n.Dest.CNPJCPF);
  h.numero = n.Ide.nNF;
  h.serie = n.Ide.serie;
  // Skips the "NFe" prefix of the Id and keeps the 44 digits of the key.
  h.chave_autorizacao = Q(n.infNFe.ID).mid(3, 44);
  h.natureza_operacao = Q(n.Ide.natOp, 500);
  h.data_emissao = DataHora(n.Ide.dEmi);
  const TICMSTot& t = n.Total.ICMSTot;
  h.valor_icms = D(t.vICMS);
  h.valor_base_icms_sub = D(t.vBCST);
  h.valor_icms_sub = D(t.vST);
  h.valor_produtos = D(t.vProd);
  h.valor_frete = D(t.vFrete);
  h.valor_seguro = D(t.vSeg);
  h.valor_desconto = D(t.vDesc);
  h.valor_ipi = D(t.vIPI);
  h.valor_pis = D(t.vPIS);
  h.valor_cofins = D(t.vCOFINS);
  h.valor_despesas = D(t.vOutro);
  h.valor_total = D(t.vNF);
  h.valor_base_icms = D(t.vBC);
  h.info_complementar = Q(n.InfAdic.infCpl);

  const TEmit& e = n.Emit;
  h.fornecedor_ie = Q(e.IE, 50);
  h.fornecedor_razao = Q(e.xNome, 100);
  h.fornecedor_nome_fantasia = Q(e.xFant, 100);
  h.fornecedor_cnpj = Q(e.CNPJCPF, 50);
  h.fornecedor_telefone = Q(e.EnderEmit.fone, 50);
  // The postcode is a number in the model: its leading zero comes back here
  // ("01310100", not "1310100").
  h.fornecedor_cep =
      e.EnderEmit.CEP == 0 ? QString() : QStringLiteral("%1").arg(e.EnderEmit.CEP, 8, 10, QLatin1Char('0'));
  h.fornecedor_logradouro = Q(e.EnderEmit.xLgr, 100);
  h.fornecedor_end_numero = Q(e.EnderEmit.nro);
  h.fornecedor_end_complemento = Q(e.EnderEmit.xCpl, 50);
  h.fornecedor_bairro = Q(e.EnderEmit.xBairro, 50);
  h.fornecedor_cod_ibge = e.EnderEmit.cMun;
  h.fornecedor_cidade = Q(e.EnderEmit.xMun, 50);
  h.fornecedor_uf = Q(e.EnderEmit.UF, 2);
  // Kept for the whole note: the item loop uses it to choose between reading the CST and reading
  // the CSOSN.
  regime_fornecedor = int(e.CRT);

  const TTransporta& tr = n.Transp.Transporta;
  // Without a CNPJ or CPF every carrier field stays empty. An empty transportador_cnpj is what the
  // search, the registration and CadastrosPendentes take as "this note has no carrier".
  if (!tr.CNPJCPF.empty()) {
    h.transportador_ie = Q(tr.IE, 50);
    h.transportador_razao = Q(tr.xNome, 100);
    h.transportador_cnpj = Q(tr.CNPJCPF, 50);
    h.transportador_endereco = Q(tr.xEnder, 50);
    h.transportador_cidade = Q(tr.xMun, 50);
    h.transportador_uf = Q(tr.UF, 2);
  }
  if (n.Transp.Vol.Count() > 0) {
    // The header has room for one group of volumes, so only the first is kept.
    const TVolCollectionItem& v = *n.Transp.Vol.Items(0);
    h.transp_quantidade_volumes = v.qVol;
    h.transp_especie = Q(v.esp, 50);
    h.transp_marca = Q(v.marca, 50);
    h.transp_numero_volumes = Q(v.nVol, 50);
    h.transp_peso_liquido = D(v.pesoL);
    h.transp_peso_bruto = D(v.pesoB);
  }
  // Goes through the layout's own code instead of casting the enum, since the field holds that
  // code (0..4 or 9) and not a position in a list.
  h.transp_modalidade = Q(ModalidadeFreteParaCodigo(n.Transp.modFrete)).toInt();
  h.numero_fatura = Q(n.Cobr.Fat.nFat, 50);
  h.tipo_pagamento = int(n.Ide.indPag);

  for (int k = 0; k < n.Det.Count(); ++k) {
    const TDetCollectionItem& d = *n.Det.Items(k);
    const TProd& p = d.Prod;
    // The header takes the CFOP of the first item; each item also keeps its own.
    if (k == 0) h.cfop = Q(p.CFOP, 4);
    // The reference is good only until the next emplace_back, which may move the rows, so each
    // pass takes a new one. The index is for the methods that find the item by position.
    TItemImportacao& it = cdsNotaEntradaItem.emplace_back();
    const int i = int(cdsNotaEntradaItem.size()) - 1;
    it.item = p.nItem;
    it.codigo = Q(p.cProd, 50);
    // The layout's literal "SEM GTIN" means the product has no barcode; the supplier's code then
    // takes its place.
    it.codigo_ean = p.cEAN == "SEM GTIN" ? it.codigo : Q(p.cEAN, 50);
    it.descricao = Q(p.xProd, 100);
    it.ncm = Q(p.NCM);
    it.cfop = Q(p.CFOP, 4);
    it.unidade = Q(p.uCom, 3);
    it.quantidade = D(p.qCom);
    it.valor_unitario = p.vUnCom;
    it.valor_despesas = D(p.vOutro);
    it.valor_frete = D(p.vFrete);
    it.valor_seguro = D(p.vSeg);
    it.valor_desconto = D(p.vDesc);
    it.cest = Q(p.CEST);
    it.complemento_descricao = Q(d.infAdProd, 100);
    it.valor_total = D(p.vProd);

    const TICMS& icms = d.Imposto.ICMS;
    // Cost of the whole line, not of one unit, summed in the scaled integers so that no rounding
    // creeps in. Products of 100.00 less a discount of 10.00 cost 90.00; with the company's option
    // on, freight 5.00, substitution 8.00 and IPI 4.00 bring it to 107.00.
    std::int64_t custo = p.vProd.raw - p.vDesc.raw;
    if (inserir_custos_impostos_importacao_nfe)
      custo += p.vFrete.raw + p.vOutro.raw + p.vSeg.raw + icms.vICMSST.raw + d.Imposto.IPI.vIPI.raw;
    it.custonf = D(custo);

    // The fraction starts at 1, one stock unit per note unit, and must be set before the
    // recalculation. Quantity, total and cost are in the row by then; the fields assigned further
    // down are not.
    it.fracao = 1;
    RecalcularPorFracao(i);

    it.icms_origem = Q(OrigemMercadoriaParaCodigo(icms.orig)).toInt();
    it.icms_aliq = D(icms.pICMS);
    it.valor_icms = D(icms.vICMS);
    it.margem = 0;
    // A normal-regime supplier states a CST, from which a CSOSN is derived: 10 and 60 give 500,
    // any other, such as 00, gives 102. An unreadable CST stops the load with the item's number.
    // For the other regimes the CSOSN is read directly, 101 standing in when there is none, and
    // cst_icms stays empty.
    if (regime_fornecedor == 2) {
      const std::string cst = CSTIcmsParaCodigo(icms.CST);
      it.cst_icms = Numero(cst);
      if (!it.cst_icms) throw Exception("CST do ICMS inválido no item " + std::to_string(p.nItem) + ": " + cst);
      it.csosn = (*it.cst_icms == 10 || *it.cst_icms == 60) ? 500 : 102;
      CSOSN = QString::number(*it.csosn);
    } else {
      it.csosn = Numero(CSOSNIcmsParaCodigo(icms.CSOSN)).value_or(101);
    }
    it.valor_base_pis_cofins = D(d.Imposto.PIS.vBC);
    it.pis_aliq = D(d.Imposto.PIS.pPIS);
    it.valor_pis = D(d.Imposto.PIS.vPIS);
    // Unlike the ICMS CST above, a PIS or COFINS code that is not a number is left empty and does
    // not stop the load.
    it.cst_pis = Numero(CstPisParaCodigo(d.Imposto.PIS.CST));
    it.cofins_aliq = D(d.Imposto.COFINS.pCOFINS);
    it.valor_cofins = D(d.Imposto.COFINS.vCOFINS);
    it.cst_cofins = Numero(CstCofinsParaCodigo(d.Imposto.COFINS.CST));
    it.valor_base_icms = D(icms.vBC);
    it.mvast = D(icms.pMVAST);
    it.valor_base_icms_sub = D(icms.vBCST);
    it.icms_aliq_sub = D(icms.pICMSST);
    it.valor_icms_sub = D(icms.vICMSST);
    it.icms_aliq_reducao = D(icms.pRedBC);
    it.valor_base_ipi = D(d.Imposto.IPI.vBC);
    it.ipi_aliq = D(d.Imposto.IPI.pIPI);
    it.valor_ipi = D(d.Imposto.IPI.vIPI);
    // Every item starts unmatched and without a type; CadastrosPendentes reports products as
    // pending while any item still has this flag false.
    it.flag_encontrado = false;
    it.tipo_item.clear();
  }

  // An access key takes precedence; failing that, a fiscal printer coupon needs both its numbers.
  // A reference with neither is passed over, while coupon numbers that are not numeric stop the
  // load.
  for (int k = 0; k < n.Ide.NFref.Count(); ++k) {
    const TNFrefCollectionItem& r = *n.Ide.NFref.Items(k);
    const QString chave = Q(r.refNFe).trimmed();
    if (!chave.isEmpty()) {
      cdsDocRef.push_back({QStringLiteral("NFE"), chave.left(100), std::nullopt, std::nullopt});
    } else if (!r.RefECF.nECF.empty() && !r.RefECF.nCOO.empty()) {
      const std::optional<int> ecf = Numero(r.RefECF.nECF), coo = Numero(r.RefECF.nCOO);
      if (!ecf || !coo) throw Exception("Documento referenciado ECF inválido: " + r.RefECF.nECF + "/" + r.RefECF.nCOO);
      cdsDocRef.push_back({QStringLiteral("ECF"), QString(), ecf, coo});
    }
  }
  for (int k = 0; k < n.Cobr.Dup.Count(); ++k) {
    const TDupCollectionItem& dup = *n.Cobr.Dup.Items(k);
    // Only the day of the due date is kept. An instalment without one gets a null QDate, since
    // DataHora returns an invalid value for zero.
    cdsDuplicata.push_back({Q(dup.nDup, 50), DataHora(dup.dVenc).date(), D(dup.vDup)});
  }
  CalculandoValores = true;
}

// Binds the values by position, so their order must be that of the parameters in the text. The
// listing is taken before the statement runs, to be at hand if it fails. Success does not clear
// erro_sql, so it is meaningful only after a database error.
int TImportacaoNFe::Executa(const QString& sql, const QVariantList& valores) {
  TQuery q(conexao_);
  DefineSQL(q, sql);
  for (int i = 0; i < valores.size(); ++i) q.Params(i).Value = valores[i];
  const QString listagem = ParametrosTexto(q);
  try {
    return q.ExecSQL();
  } catch (const EDatabaseError&) {
    erro_sql = listagem;
    throw;
  }
}

// All values go in by column name; a name given twice keeps the last value.
QJsonObject Linha(std::initializer_list<std::pair<const char*, QJsonValue>> campos) {
  QJsonObject o;
  for (const auto& [nome, valor] : campos) o.insert(QLatin1String(nome), valor);
  return o;
}

QString Json(const QJsonArray& a) { return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact)); }

void TImportacaoNFe::InsereLinhas(const QString& tabela, const QJsonArray& linhas,
                                  const std::vector<std::pair<QString, QString>>& calculadas,
                                  const QString& sufixo) {
  // With no rows there is nothing to insert and no first row to take the column names from.
  if (linhas.isEmpty()) return;
  // The table and column names are this unit's own, never outside input; the
  // values travel as one bound parameter.
  QStringList colunas = linhas.first().toObject().keys(), valores = colunas;
  // Both lists grow together, so each computed expression stands at the position of its column.
  for (const auto& [coluna, expressao] : calculadas) {
    colunas << coluna;
    valores << expressao;
  }
  // Keys a and b plus a computed pair (c, now()) give "insert into t (a, b, c) select a, b, now()
  // from ...". json_populate_recordset converts each value to the type of the table's column. The
  // columns come from the first row alone, so a key found only in a later row would be ignored.
  Executa(QStringLiteral("insert into %1 (%2) select %3 from json_populate_recordset(null::%1, cast(:linhas as "
                         "json))%4")
              .arg(tabela, colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")), sufixo),
          {Json(linhas)});
}

// ---- supplier and carrier

void TImportacaoNFe::VerificaFornecedorTransportador() {
  if (!cdsNotaEntrada) return;
  TNotaImportacao& h = *cdsNotaEntrada;
  // Both searches in one statement; an empty stored CNPJ never matches.
  TQuery q(conexao_);
  // Two scalar subqueries always make exactly one row, so the fields are read without an Eof test.
  // min gives null when nothing matches and the lowest id when several registers share the CNPJ.
  AbreSQL(q,
          QStringLiteral("select (select min(id_fornecedor) from fornecedor where id_empresa = :emp and "
                         "cnpj <> '' and cnpj = :fornecedor), (select min(id_fornecedor) from fornecedor where "
                         "id_empresa = :emp and cnpj <> '' and cnpj = :transportador)"),
          {empresa_, h.fornecedor_cnpj, h.transportador_cnpj});
  // Cleared first so that a repeated search cannot keep a match whose register no longer exists.
  h.id_fornecedor_interno.reset();
  h.id_transportador_interno.reset();
  if (!q.Fields(0).IsNull()) h.id_fornecedor_interno = q.Fields(0).AsInteger();
  if (!q.Fields(1).IsNull() && !h.transportador_cnpj.isEmpty()) h.id_transportador_interno = q.Fields(1).AsInteger();
}

// Relies on the ids found by the last VerificaFornecedorTransportador and does not set them
// itself: the new registers are picked up when that search runs again, as CadastrosPendentes does.
void TImportacaoNFe::ImportaFornecedorTransportador() {
  if (!cdsNotaEntrada) return;
  const TNotaImportacao& h = *cdsNotaEntrada;
  const QString obs = QStringLiteral("Fornecedor cadastrado através de importação de NFe");
  // One statement serves both registrations. Its values are bound by position, so a column added
  // here needs its value at the same place in both lists below.
  const QString insert = QStringLiteral(
      "insert into fornecedor (nome_fantasia, id_cidade, razao_social, id_usuario_cadastro, id_empresa, "
      "endereco_logradouro, endereco_numero, endereco_bairro, endereco_cidade, endereco_uf, endereco_cep, "
      "id_situacao, endereco_complemento, telefone1, cnpj, data_cadastro, tipo_pessoa, codigo_ibge, "
      "inscricao_estadual, observacoes) values (:nome_fantasia, :id_cidade, :razao_social, :usuario, :emp, "
      ":logradouro, :numero, :bairro, :cidade, :uf, :cep, 4, :complemento, :telefone, :cnpj, localtimestamp, 'J', "
      ":ibge, :ie, :obs)");
  // A null with a declared type, for the optional text columns; an empty text from the note is
  // stored as null through textoOuNulo.
  const QVariant nulo(QMetaType(QMetaType::QString));
  const auto textoOuNulo = [&](const QString& s) { return s.isEmpty() ? nulo : QVariant(s); };
  // Commit is reached only after both registrations went through, so a failure with the carrier
  // also undoes the supplier.
  TransacaoBanco t(conexao_);
  if (!h.id_fornecedor_interno) {
    TQuery c(conexao_);
    QVariant cidade(QMetaType(QMetaType::Int));
    // An aggregate without "having" would return a row even for an unknown IBGE code. With it
    // there is no row, and the city stays a typed null.
    if (AbreSQL(c, QStringLiteral("select min(cid_001) from cidades where cid_003 = :ibge having count(*) > 0"),
                {QString::number(h.fornecedor_cod_ibge)}))
      cidade = c.Fields(0).Value();
    // A note need not carry a trade name; the register requires one.
    const QString fantasia = h.fornecedor_nome_fantasia.isEmpty() ? h.fornecedor_razao : h.fornecedor_nome_fantasia;
    Executa(insert,
                         {Texto(fantasia), cidade, Texto(h.fornecedor_razao), id_usuario_nota, empresa_,
                          textoOuNulo(h.fornecedor_logradouro), textoOuNulo(h.fornecedor_end_numero),
                          textoOuNulo(h.fornecedor_bairro), textoOuNulo(h.fornecedor_cidade),
                          textoOuNulo(h.fornecedor_uf), textoOuNulo(h.fornecedor_cep),
                          textoOuNulo(h.fornecedor_end_complemento), textoOuNulo(h.fornecedor_telefone),
                          Texto(h.fornecedor_cnpj),
                          h.fornecedor_cod_ibge == 0 ? nulo : QVariant(QString::number(h.fornecedor_cod_ibge)),
                          textoOuNulo(h.fornecedor_ie), obs});
  }
  if (!h.id_transportador_interno && !h.transportador_cnpj.isEmpty()) {
    TQuery c(conexao_);
    QVariant cidade(QMetaType(QMetaType::Int)), ibge = nulo;
    // The note gives the carrier's city only by name and state, so the city is looked up by both,
    // ignoring case, and its IBGE code comes from the register. Without a match both stay null and
    // the carrier is registered all the same.
    if (AbreSQL(c,
                QStringLiteral("select c.cid_001, c.cid_003 from cidades c join estados e on e.est_001 = c.est_001 "
                               "where upper(e.est_003) = upper(:uf) and upper(c.cid_002) = upper(:cidade) "
                               "order by c.cid_001 limit 1"),
                {h.transportador_uf, h.transportador_cidade})) {
      cidade = c.Fields(0).Value();
      ibge = c.Fields(1).Value();
    }
    // The legal name fills the trade name too. The nulls stand for number, district, postcode,
    // complement and telephone, which the carrier's part of the header does not have.
    Executa(insert,
                         {Texto(h.transportador_razao), cidade, Texto(h.transportador_razao), id_usuario_nota,
                          empresa_, textoOuNulo(h.transportador_endereco), nulo, nulo,
                          textoOuNulo(h.transportador_cidade), textoOuNulo(h.transportador_uf), nulo, nulo, nulo,
                          Texto(h.transportador_cnpj), ibge, textoOuNulo(h.transportador_ie), obs});
  }
  t.Commit();
}

// Repeats both searches before judging, so registers created since the load, by this import or
// elsewhere, count as found. With no note loaded nothing is pending.
TImportacaoNFe::TPendencias TImportacaoNFe::CadastrosPendentes() {
  TPendencias p;
  VerificaFornecedorTransportador();
  VerificaProdutos(true);
  if (!cdsNotaEntrada) return p;
  p.fornecedor = !cdsNotaEntrada->id_fornecedor_interno.has_value();
  // A note without a carrier has nothing to register, so a missing id counts only when a CNPJ is
  // present.
  p.transportador = !cdsNotaEntrada->transportador_cnpj.isEmpty() && !cdsNotaEntrada->id_transportador_interno;
  for (const TItemImportacao& it : cdsNotaEntradaItem)
    if (!it.flag_encontrado) p.produtos = true;
  return p;
}

// Both numbers are reduced to digits, so punctuation in the company's register does not matter. A
// company without a number never matches; otherwise two blanks would pass as equal.
bool TImportacaoNFe::DestinatarioEhEmpresa() const {
  if (!cdsNotaEntrada) return false;
  TQuery q(conexao_);
  AbreSQL(q, QStringLiteral("select emp_004 from empresas where emp_001 = :emp"), {empresa_});
  const QString empresa = SomenteDigitos(q.Eof() ? QString() : q.Fields(0).AsString());
  return !empresa.isEmpty() && empresa == SomenteDigitos(cdsNotaEntrada->cnpj_destinatario);
}

// Without a loaded note the text ends with an empty number instead of reading a missing header.
QString TImportacaoNFe::TextoOutroDestinatario() const {
  return QStringLiteral("Esta nota não é destinada a esta empresa! CNPJ/CPF do destinatário: %1")
      .arg(cdsNotaEntrada ? cdsNotaEntrada->cnpj_destinatario : QString());
}
