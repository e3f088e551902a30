/*
 * Fills and checks the data sets behind the purchase invoice header, its referenced documents and
 * its instalments, and reads the child lists shown with the note. Each editor first gets its
 * statements from a Prepara function, then defaults from a Nova or Novo function, and its values
 * go through a VerificaSalvar check before a Salva function runs the caller's write. The Salva
 * functions and the child delete open a transaction and commit as the last step; for a note that
 * already exists they first call TravaNotaEntradaEmDigitacao, so the write happens under that
 * lock. Reads of company data are narrowed to SessaoAtual.iEmp, which must be set beforehand.
 */
#include "uRegrasNotaFiscalEntrada.h"

#include <QStringList>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "uDinheiro.h"
#include "uNotaEntradaTotais.h"
#include "uSessao.h"

using Estado = TQueryCadastro::Estado;

namespace {

// The stored columns of the header, in the order of the insert.
const char* const kColunasNota[] = {
    "id_empresa", "id_fornecedor", "id_usuario", "id_situacao", "numero", "serie", "data_emissao",
    "data_entrada", "cfop", "valor_produtos", "valor_desconto", "valor_despesas", "valor_frete",
    "valor_seguro", "valor_ipi", "valor_base_icms", "valor_icms", "valor_base_icms_sub", "valor_icms_sub",
    "valor_icms_retido", "valor_pis", "valor_cofins", "valor_total", "chave_autorizacao", "info_complementar",
    "numero_fatura", "tipo_pagamento", "id_transportador", "transp_modalidade", "transp_numero_volumes",
    "transp_quantidade_volumes", "transp_especie", "transp_marca", "transp_peso_liquido", "transp_peso_bruto",
    "transp_placa_numero", "transp_placa_uf", "transp_rntc"};

// The amounts a new note starts with at zero. Each name must also stand in kColunasNota, because
// the header statements are built from that list alone.
const char* const kTotaisNota[] = {"valor_produtos", "valor_desconto", "valor_despesas", "valor_frete",
                                   "valor_seguro", "valor_ipi", "valor_base_icms", "valor_icms",
                                   "valor_base_icms_sub", "valor_icms_sub", "valor_icms_retido", "valor_pis",
                                   "valor_cofins", "valor_total"};

// Null, an empty text and blanks alone all count as empty; a 0 does not, so a typed zero still
// goes on to the look-up.
bool CampoVazioNota(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// The integer a code field holds; none when it is empty or not a number.
std::optional<int> CodigoCampoNota(const QVariant& v) {
  // Blanks around the number are accepted, so " 12 " gives 12, while "12a" or a number too large
  // for an int gives none. Callers treat none as a code that was not found.
  if (CampoVazioNota(v)) return std::nullopt;
  bool ok = false;
  const int c = v.toString().trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return c;
}

// Gives 0 for a note that has no id yet. NumeroNotaDuplicado relies on this: comparing with 0
// leaves out no stored note that has a positive id.
int NotaDoRegistro(TQueryCadastro& q) {
  const QVariant id = q.Value(QStringLiteral("id_nota_entrada"));
  return id.isNull() ? 0 : id.toInt();
}

// The statements of a child row keyed (id_nota_entrada, item, id_empresa); the
// insert takes the next item number in the statement itself, so two stations
// adding to one note never meet on a key.
void PreparaFilho(TQueryCadastro& q, const QString& tabela, const QStringList& colunas) {
  // Both lists are built from the same column names, which keeps the order of names and values in
  // step. The column valor, for instance, yields ":valor" for the insert and "valor = :valor" for
  // the update.
  QStringList valores, sets;
  for (const QString& c : colunas) {
    valores << u':' + c;
    sets << c + QStringLiteral(" = :") + c;
  }
  // The three key columns are written out here and must not be repeated in colunas, or they would
  // be selected and inserted twice.
  q.SQL = QStringLiteral("select id_nota_entrada, id_empresa, item, %1 from %2 where id_nota_entrada = "
                         ":id_nota_entrada and item = :item and id_empresa = :id_empresa")
              .arg(colunas.join(QStringLiteral(", ")), tabela);
  // The data set's own item value is not used: no :item parameter appears, and "returning item"
  // hands back the number really given. %1 occurs twice, for the target and for the subquery, and
  // one argument fills both.
  q.SQLInsert = QStringLiteral("insert into %1 (id_nota_entrada, id_empresa, item, %2) values (:id_nota_entrada, "
                               ":id_empresa, (select coalesce(max(item), 0) + 1 from %1 where id_nota_entrada = "
                               ":id_nota_entrada and id_empresa = :id_empresa), %3) returning item")
                    .arg(tabela, colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
  // The row is found through the :OLD_ parameters, which are separate from the column parameters
  // carrying the new values. Unlike the header's update, this one does not test the note's status,
  // so it has to run inside SalvaFilhoNotaEntrada, which takes the lock first.
  q.SQLUpdate = QStringLiteral("update %1 set %2 where id_nota_entrada = :OLD_id_nota_entrada and item = :OLD_item "
                               "and id_empresa = :OLD_id_empresa")
                    .arg(tabela, sets.join(QStringLiteral(", ")));
  q.SQLDelete = QStringLiteral("delete from %1 where id_nota_entrada = :OLD_id_nota_entrada and item = :OLD_item "
                               "and id_empresa = :OLD_id_empresa")
                    .arg(tabela);
}

// The number to show on a new row: items 1, 2 and 5 give 6, and a note without items gives 1. It
// is provisional, since the insert built by PreparaFilho works the number out again when the row
// is written. The table name goes into the SQL text, so callers pass fixed names.
int ProximoItem(const QString& tabela, int id_nota) {
  int proximo = 1;
  BuscaInteiro(proximo,
               QStringLiteral("select coalesce(max(item), 0) + 1 from %1 where id_nota_entrada = :id and "
                              "id_empresa = :emp")
                   .arg(tabela),
               {}, false, {id_nota, SessaoAtual.iEmp});
  return proximo;
}

// The closed list of table names that ExcluiFilhoNotaEntrada accepts. A new child table must be
// added here before its rows can be deleted through that function.
bool TabelaFilha(const QString& tabela) {
  return tabela == QLatin1String("nota_entrada_item") || tabela == QLatin1String("nota_entrada_duplicata") ||
         tabela == QLatin1String("nota_entrada_doc_referenciado");
}

}  // namespace

// ---- header

void PreparaConsultaNotaEntrada(TQueryCadastro& q) {
  // One pass over kColunasNota builds the select, insert and update lists, so a new stored column
  // is added in that array alone. id_empresa is left out of the update because it is part of the
  // key, and is matched there through :OLD_id_empresa.
  QStringList colunas, valores, sets, select;
  for (const char* c : kColunasNota) {
    const QString n = QString::fromLatin1(c);
    colunas << n;
    valores << u':' + n;
    select << QStringLiteral("n.") + n;
    // The status is posting's alone; the editor never writes it back.
    if (n != QLatin1String("id_situacao") && n != QLatin1String("id_empresa")) sets << n + QStringLiteral(" = :") + n;
  }
  // The n. prefix is needed because the joined tables share names such as id_fornecedor and
  // id_empresa. The left joins let a note load even when its supplier, carrier or CFOP has no
  // match. fornecedor is joined twice, as f for the supplier and t for the carrier. The joined
  // columns are for display: they are not in kColunasNota, so no write touches them.
  q.SQL = QStringLiteral(
              "select n.id_nota_entrada, %1, f.razao_social as nome_fornecedor, f.cnpj as cnpj_fornecedor, "
              "cast(substr(concat_ws(' ', f.endereco_logradouro, f.endereco_numero, f.endereco_cidade), 1, 100) "
              "  as varchar(100)) as endereco_fornecedor, c.cfop_descricao, "
              "t.nome_fantasia as nome_transportador, t.cnpj as cnpj_transportador, "
              "t.inscricao_estadual as ie_transportador "
              "from nota_entrada n "
              "left join fornecedor f on f.id_fornecedor = n.id_fornecedor and f.id_empresa = n.id_empresa "
              "left join cfop c on c.cfop_codigo = n.cfop "
              "left join fornecedor t on t.id_fornecedor = n.id_transportador and t.id_empresa = n.id_empresa "
              "where n.id_nota_entrada = :id_nota_entrada and n.id_empresa = :id_empresa")
              .arg(select.join(QStringLiteral(", ")));
  // The new key comes back from the insert itself, as id_nota_entrada is not among the inserted
  // columns.
  q.SQLInsert = QStringLiteral("insert into nota_entrada (%1) values (%2) returning id_nota_entrada")
                    .arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
  // Only a note still being typed is written.
  q.SQLUpdate = QStringLiteral("update nota_entrada set %1 where id_nota_entrada = :OLD_id_nota_entrada and "
                               "id_empresa = :OLD_id_empresa and id_situacao = 0")
                    .arg(sets.join(QStringLiteral(", ")));
  // Carries the same status test as the update, so a note that has left status 0 matches no row
  // and stays.
  q.SQLDelete = QStringLiteral("delete from nota_entrada where id_nota_entrada = :OLD_id_nota_entrada and "
                               "id_empresa = :OLD_id_empresa and id_situacao = 0");
  // data_entrada is not required here because VerificaSalvarNotaEntrada fills it in on a new note.
  // The labels are read as UTF-8 since some have accents, while the field names are plain ASCII.
  const std::pair<const char*, const char*> obrigatorios[] = {
      {"id_empresa", "ID Empresa"}, {"id_fornecedor", "ID Fornecedor"}, {"id_usuario", "ID Usuário"},
      {"id_situacao", "Status"},    {"numero", "Número"},               {"data_emissao", "Data Emissão"},
      {"cfop", "CFOP"},             {"tipo_pagamento", "tipo_pagamento"}, {"transp_modalidade", "transp_modalidade"}};
  for (const auto& [campo, label] : obrigatorios)
    q.DefineCampo(QString::fromLatin1(campo), QString::fromUtf8(label), true);
}

// Runs on a data set that is already inserting. Supplier, number and CFOP stay empty on purpose of
// the required list, which then asks for them; data_entrada stays empty until the save.
void NovaNotaEntrada(TQueryCadastro& q, int id_usuario_nota) {
  q.SetValue(QStringLiteral("id_empresa"), SessaoAtual.iEmp);
  q.SetValue(QStringLiteral("id_usuario"), id_usuario_nota);
  q.SetValue(QStringLiteral("id_situacao"), SituacaoNotaEntrada::EmDigitacao);
  q.SetValue(QStringLiteral("serie"), 1);
  for (const char* c : kTotaisNota) q.SetValue(QString::fromLatin1(c), 0.0);
  q.SetValue(QStringLiteral("tipo_pagamento"), 0);
  q.SetValue(QStringLiteral("transp_quantidade_volumes"), 1);
  q.SetValue(QStringLiteral("transp_modalidade"), 1);
  q.SetValue(QStringLiteral("data_emissao"), QDate::currentDate());
}

// An empty state is accepted, since the plate is optional. The comparison is exact: "SP" passes,
// "sp" or "SP " does not. The list is built once and split on single blanks, so the blank at the
// end of a literal piece must stay or two codes would run together.
bool UFPlacaValida(const QString& uf) {
  static const QStringList ufs = QStringLiteral(
                                     "AC AL AM AP BA CE DF ES GO MA MG MS MT PA PB PE PI PR RJ RN RO RR RS SC SE SP "
                                     "TO EX")
                                     .split(u' ');
  return uf.isEmpty() || ufs.contains(uf);
}

// The state is checked before anything is changed, so a refusal leaves the data set as it was.
std::optional<QString> VerificaSalvarNotaEntrada(TQueryCadastro& q) {
  const QVariant uf = q.Value(QStringLiteral("transp_placa_uf"));
  if (!UFPlacaValida(uf.isNull() ? QString() : uf.toString()))
    return QStringLiteral("UF da placa do veículo de transporte inválida!");
  // The entry date defaults to today on a new note alone; when an existing note is edited, an
  // empty date is left empty.
  if (q.State() == Estado::Inserindo && q.Value(QStringLiteral("data_entrada")).isNull())
    q.SetValue(QStringLiteral("data_entrada"), QDate::currentDate());
  return std::nullopt;
}

// The caller passes the actual write as grava, which lets it run inside this transaction. If grava
// or the lock throws, Commit is not reached.
void SalvaNotaEntrada(TQueryCadastro& q, const std::function<void()>& grava) {
  TransacaoBanco t(q.Conexao);
  // A new note has no row to lock yet, so the lock and the recomputed totals apply to an edit. The
  // order matters: lock, then totals, then write; totals taken before the lock could already be
  // out of date when they are stored.
  if (q.State() == Estado::Editando) {
    TravaNotaEntradaEmDigitacao(q.Conexao, NotaDoRegistro(q));
    // The totals from the items as they stand under the lock: another station
    // may have changed an item since this screen computed them.
    AtualizaTotalNota(q);
  }
  grava();
  t.Commit();
}

// Keeps the code and its three display fields in step: an empty code clears them silently, an
// unknown one clears the code too and tells the user, and a found one fills them.
void FornecedorNotaAlterado(TQueryCadastro& q) {
  const QVariant v = q.Value(QStringLiteral("id_fornecedor"));
  auto limpa = [&q] {
    for (const char* c : {"nome_fornecedor", "cnpj_fornecedor", "endereco_fornecedor"})
      q.SetValue(QString::fromLatin1(c), QVariant());
  };
  if (CampoVazioNota(v)) {
    limpa();
    return;
  }
  const std::optional<int> id = CodigoCampoNota(v);
  TQuery f(q.Conexao);
  // A code that is not a number is handled like one without a row. The test of id must come first,
  // because *id is read in the parameter list and may not be evaluated when there is no value.
  if (!id || !AbreSQL(f,
                      QStringLiteral("select razao_social, cnpj, cast(substr(concat_ws(' ', endereco_logradouro, "
                                     "endereco_numero, endereco_cidade), 1, 100) as varchar(100)) from fornecedor "
                                     "where id_fornecedor = :id and id_empresa = :emp"),
                      {*id, SessaoAtual.iEmp})) {
    q.SetValue(QStringLiteral("id_fornecedor"), QVariant());
    limpa();
    MostraAviso(QStringLiteral("Cliente não encontrado!"));
    return;
  }
  // The parsed integer is written back, so a code typed as " 12 " is held as 12. The address is
  // cut with the same expression as in the header's select, which keeps the text the same after a
  // reload.
  q.SetValue(QStringLiteral("id_fornecedor"), *id);
  q.SetValue(QStringLiteral("nome_fornecedor"), f.Fields(0).Value());
  q.SetValue(QStringLiteral("cnpj_fornecedor"), f.Fields(1).Value());
  q.SetValue(QStringLiteral("endereco_fornecedor"), f.Fields(2).Value());
}

// Works like FornecedorNotaAlterado and searches the same table, fornecedor, since carriers are
// kept as suppliers. It takes nome_fantasia instead of razao_social, matching the carrier columns
// of the header's select.
void TransportadorNotaAlterado(TQueryCadastro& q) {
  const QVariant v = q.Value(QStringLiteral("id_transportador"));
  auto limpa = [&q] {
    for (const char* c : {"nome_transportador", "cnpj_transportador", "ie_transportador"})
      q.SetValue(QString::fromLatin1(c), QVariant());
  };
  if (CampoVazioNota(v)) {
    limpa();
    return;
  }
  const std::optional<int> id = CodigoCampoNota(v);
  TQuery f(q.Conexao);
  // As with the supplier, the empty id has to be ruled out before *id is read.
  if (!id || !AbreSQL(f,
                      QStringLiteral("select nome_fantasia, cnpj, inscricao_estadual from fornecedor "
                                     "where id_fornecedor = :id and id_empresa = :emp"),
                      {*id, SessaoAtual.iEmp})) {
    q.SetValue(QStringLiteral("id_transportador"), QVariant());
    limpa();
    MostraAviso(QStringLiteral("Transportador (fornecedor) não encontrado!"));
    return;
  }
  q.SetValue(QStringLiteral("id_transportador"), *id);
  q.SetValue(QStringLiteral("nome_transportador"), f.Fields(0).Value());
  q.SetValue(QStringLiteral("cnpj_transportador"), f.Fields(1).Value());
  q.SetValue(QStringLiteral("ie_transportador"), f.Fields(2).Value());
}

// The CFOP is looked up as text, not through CodigoCampoNota, and without a company filter,
// because the query on cfop has no company column. An unknown code is cleared together with its
// description.
void CfopNotaAlterado(TQueryCadastro& q) {
  const QVariant v = q.Value(QStringLiteral("cfop"));
  if (CampoVazioNota(v)) {
    q.SetValue(QStringLiteral("cfop_descricao"), QVariant());
    return;
  }
  TQuery c(q.Conexao);
  if (!AbreSQL(c, QStringLiteral("select cfop_descricao from cfop where cfop_codigo = :c"), {v.toString().trimmed()})) {
    q.SetValue(QStringLiteral("cfop"), QVariant());
    q.SetValue(QStringLiteral("cfop_descricao"), QVariant());
    MostraAviso(QStringLiteral("CFOP não encontrada(o)!"));
    return;
  }
  q.SetValue(QStringLiteral("cfop_descricao"), c.Fields(0).Value());
}

// Tells whether another note of this supplier has the same number in the same year of issue, and
// shows the message itself, so a caller need not repeat it. Number 100 issued in 2023 does not
// clash with number 100 issued in 2024.
bool NumeroNotaDuplicado(TQueryCadastro& q) {
  const std::optional<int> fornecedor = CodigoCampoNota(q.Value(QStringLiteral("id_fornecedor")));
  const std::optional<int> numero = CodigoCampoNota(q.Value(QStringLiteral("numero")));
  // Without a usable supplier and number there is nothing to compare yet, so the answer is no and
  // nothing is shown.
  if (!fornecedor || !numero) return false;
  const QVariant emissao = q.Value(QStringLiteral("data_emissao"));
  TQuery d(q.Conexao);
  // The note's own id is excluded, otherwise editing a stored note would report itself. With no
  // issue date, the current year is used.
  if (!AbreSQL(d,
               QStringLiteral("select 1 from nota_entrada where id_empresa = :emp and id_fornecedor = :fornecedor "
                              "and numero = :numero and id_nota_entrada <> :id and extract(year from data_emissao) "
                              "= :ano limit 1"),
               {SessaoAtual.iEmp, *fornecedor, *numero, NotaDoRegistro(q),
                (emissao.isNull() ? QDate::currentDate() : emissao.toDate()).year()}))
    return false;
  MostraAviso(QStringLiteral("Já existe uma nota com esse número para este fornecedor!"));
  return true;
}

// ---- child lists

std::vector<TItemListaNota> ItensNotaEntrada(QSqlDatabase conexao, int id_nota) {
  // Columns are read by position below, so a change to the select's order needs the same change in
  // the Fields indexes. tipo_item decides where code and description come from: 'C' takes them
  // from composicao, other values from materiais. The left joins keep an item in the list even if
  // its product or raw material is not found.
  TQuery q(conexao);
  AbreSQL(q,
          QStringLiteral(
              "select i.item, case when i.tipo_item = 'C' then cast(i.id_composicao as varchar) else m.mat_004 end, "
              "case when i.tipo_item = 'C' then c.descricao else m.mat_003 end, i.cst, i.cfop, i.quantidade, "
              "coalesce(i.peso_unitario_liquido, 0) * i.quantidade, coalesce(i.valor_unitario, 0), "
              "coalesce(i.valor_unitario, 0) * i.quantidade, coalesce(i.valor_desconto, 0), "
              "coalesce(i.valor_total, 0), coalesce(i.valor_icms, 0), coalesce(i.valor_ipi, 0), i.tipo_item "
              "from nota_entrada_item i "
              "left join materiais m on m.mat_001 = i.id_material and m.emp_001 = i.id_empresa "
              "left join composicao c on c.id_composicao = i.id_composicao and c.id_empresa = i.id_empresa "
              "where i.id_nota_entrada = :id and i.id_empresa = :emp order by i.item"),
          {id_nota, SessaoAtual.iEmp});
  std::vector<TItemListaNota> r;
  for (; !q.Eof(); q.Next()) {
    TItemListaNota l;
    l.item = q.Fields(0).AsInteger();
    l.codigo = q.Fields(1).AsString();
    l.descricao = q.Fields(2).AsString();
    l.cst = q.Fields(3).Value();
    l.cfop = q.Fields(4).AsString();
    l.quantidade = q.Fields(5).AsFloat();
    // The line's weight and subtotal are worked out in the query: 10 units of 0.5 net weight at
    // 3.00 give 5 and 30.00. The total is not derived from them; it is the stored valor_total.
    l.peso = q.Fields(6).AsFloat();
    l.valor_unitario = q.Fields(7).AsFloat();
    l.subtotal = q.Fields(8).AsFloat();
    l.desconto = q.Fields(9).AsFloat();
    l.total = q.Fields(10).AsFloat();
    l.icms = q.Fields(11).AsFloat();
    l.ipi = q.Fields(12).AsFloat();
    l.tipo = q.Fields(13).AsString() == QLatin1String("C") ? QStringLiteral("M. Prima") : QStringLiteral("Produto");
    r.push_back(std::move(l));
  }
  return r;
}

// Lists the referenced documents in item order. The braces below fill the row by position, so the
// select's columns must stay in the order of the fields of TDocumentoListaNota.
std::vector<TDocumentoListaNota> DocumentosNotaEntrada(QSqlDatabase conexao, int id_nota) {
  TQuery q(conexao);
  AbreSQL(q,
          QStringLiteral("select item, tipo_doc, chave_nfe, numero_ecf, numero_cupom_ecf from "
                         "nota_entrada_doc_referenciado where id_nota_entrada = :id and id_empresa = :emp order by item"),
          {id_nota, SessaoAtual.iEmp});
  std::vector<TDocumentoListaNota> r;
  for (; !q.Eof(); q.Next())
    r.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsString(), q.Fields(3).Value(),
                 q.Fields(4).Value()});
  return r;
}

// Lists the instalments in item order, again filled by position; the due date drops its time part.
std::vector<TDuplicataListaNota> DuplicatasNotaEntrada(QSqlDatabase conexao, int id_nota) {
  TQuery q(conexao);
  AbreSQL(q,
          QStringLiteral("select item, numero_duplicata, valor, data_vencimento from nota_entrada_duplicata "
                         "where id_nota_entrada = :id and id_empresa = :emp order by item"),
          {id_nota, SessaoAtual.iEmp});
  std::vector<TDuplicataListaNota> r;
  for (; !q.Eof(); q.Next())
    r.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsFloat(),
                 q.Fields(3).AsDateTime().date()});
  return r;
}

// Deletes one child row and renumbers the rest in a single transaction, so the list is not
// committed with the row gone but the numbers not yet adjusted.
void ExcluiFilhoNotaEntrada(QSqlDatabase conexao, int id_nota, const QString& tabela, int item) {
  // The name goes into the SQL text: only the note's own child tables.
  if (!TabelaFilha(tabela)) throw Exception("Tabela de itens da nota inválida: " + tabela.toStdString());
  TransacaoBanco t(conexao);
  // Taken before the delete, because the delete statement itself does not look at the note's
  // status.
  TravaNotaEntradaEmDigitacao(conexao, id_nota);
  ExecutaSQLParametros(conexao,
                       QStringLiteral("delete from %1 where id_nota_entrada = :id and item = :item and "
                                      "id_empresa = :emp")
                           .arg(tabela),
                       {id_nota, item, SessaoAtual.iEmp});
  // Must follow the delete and use the same connection, or it would not see the uncommitted
  // removal. Item numbers a caller read earlier may no longer fit afterwards, so the list should
  // be read again.
  ReordenaItensNf(id_nota, tabela, conexao);
  t.Commit();
}

// Compares in cents, since sums of doubles can differ in the last digits. Three instalments of
// 33.33 make 9999 against 10000 for a total of 100.00, so the answer is no; with one of them at
// 33.34 it is yes. A note without instalments counts as 0, which already reaches a total of 0.
bool DuplicatasAtingiramTotal(QSqlDatabase conexao, int id_nota, double valor_total) {
  TQuery q(conexao);
  AbreSQL(q,
          QStringLiteral("select coalesce(sum(valor), 0) from nota_entrada_duplicata where id_nota_entrada = :id "
                         "and id_empresa = :emp"),
          {id_nota, SessaoAtual.iEmp});
  return EmCentavos(q.Fields(0).AsFloat()) >= EmCentavos(valor_total);
}

// ---- referenced document editor

void PreparaConsultaDocumentoNota(TQueryCadastro& q) {
  // Just tipo_doc is required for all documents; which of the other fields must be filled depends
  // on the type and is checked in VerificaSalvarDocumentoNota.
  PreparaFilho(q, QStringLiteral("nota_entrada_doc_referenciado"),
               {QStringLiteral("tipo_doc"), QStringLiteral("chave_nfe"), QStringLiteral("numero_ecf"),
                QStringLiteral("numero_cupom_ecf"), QStringLiteral("id_situacao")});
  q.DefineCampo(QStringLiteral("tipo_doc"), QStringLiteral("tipo_doc"), true);
}

// The type is left empty, so the required-field check makes the user choose it. The item number is
// the provisional one from ProximoItem.
void NovoDocumentoNota(TQueryCadastro& q, int id_nota) {
  q.SetValue(QStringLiteral("id_nota_entrada"), id_nota);
  q.SetValue(QStringLiteral("id_empresa"), SessaoAtual.iEmp);
  q.SetValue(QStringLiteral("item"), ProximoItem(QStringLiteral("nota_entrada_doc_referenciado"), id_nota));
  q.SetValue(QStringLiteral("id_situacao"), 4);
}

// Returns the first refusal together with the field to focus, or nothing when the row may be
// saved. The checks depend on the type, and a type other than ECF or NFE passes without further
// checks.
std::optional<TRecusaDocumentoNota> VerificaSalvarDocumentoNota(TQueryCadastro& q) {
  const QString tipo = q.Value(QStringLiteral("tipo_doc")).toString();
  // Turns an empty or non-numeric field into 0, so the single test "< 1" below covers missing,
  // invalid, zero and negative numbers.
  auto numero = [&q](const char* campo) {
    const std::optional<int> n = CodigoCampoNota(q.Value(QString::fromLatin1(campo)));
    return n ? *n : 0;
  };
  if (tipo == QLatin1String("ECF")) {
    if (numero("numero_ecf") < 1)
      return TRecusaDocumentoNota{QStringLiteral("Informe o número do ECF!"), CampoDocumentoNota::NumeroECF};
    if (numero("numero_cupom_ecf") < 1)
      return TRecusaDocumentoNota{QStringLiteral("Informe o número do cupom!"), CampoDocumentoNota::NumeroCupom};
  } else if (tipo == QLatin1String("NFE")) {
    const QVariant chave = q.Value(QStringLiteral("chave_nfe"));
    // A null key counts as length 0 and is refused, as is one of 43 characters; 44 is the shortest
    // length that passes.
    if ((chave.isNull() ? QString() : chave.toString()).length() < 44)
      return TRecusaDocumentoNota{QStringLiteral("A chave da NFe/SAT é inválida!"), CampoDocumentoNota::Chave};
  }
  return std::nullopt;
}

// ---- instalment editor

void PreparaConsultaDuplicataNota(TQueryCadastro& q) {
  // These four columns are the ones stored besides the key; the number, due date and amount are
  // then marked as required.
  PreparaFilho(q, QStringLiteral("nota_entrada_duplicata"),
               {QStringLiteral("numero_duplicata"), QStringLiteral("data_vencimento"), QStringLiteral("valor"),
                QStringLiteral("id_situacao")});
  for (const char* c : {"numero_duplicata", "data_vencimento", "valor"})
    q.DefineCampo(QString::fromLatin1(c), QString::fromLatin1(c), true);
}

// Proposes the part of the note's total not yet covered by instalments: with 100.00 in total and
// two instalments of 33.33, the new one starts at 33.34. The due date starts at today.
void NovaDuplicataNota(TQueryCadastro& q, int id_nota) {
  q.SetValue(QStringLiteral("id_nota_entrada"), id_nota);
  q.SetValue(QStringLiteral("id_empresa"), SessaoAtual.iEmp);
  q.SetValue(QStringLiteral("item"), ProximoItem(QStringLiteral("nota_entrada_duplicata"), id_nota));
  q.SetValue(QStringLiteral("id_situacao"), 4);
  q.SetValue(QStringLiteral("data_vencimento"), QDate::currentDate());
  TQuery s(q.Conexao);
  // Reads the total stored in the database, not the one on the header's screen, so the header has
  // to be saved for the proposal to follow it. Both subqueries fall back to 0, so a note without
  // instalments proposes its whole total.
  AbreSQL(s,
          QStringLiteral("select coalesce((select valor_total from nota_entrada where id_nota_entrada = :id and "
                         "id_empresa = :emp), 0) - coalesce((select sum(valor) from nota_entrada_duplicata where "
                         "id_nota_entrada = :id and id_empresa = :emp), 0)"),
          {id_nota, SessaoAtual.iEmp});
  // When the instalments already cover the total, this is zero or negative;
  // VerificaSalvarDuplicataNota then refuses the amount unless the user changes it.
  q.SetValue(QStringLiteral("valor"), ArredondaDinheiro(s.Fields(0).AsFloat()));
}

// An empty amount counts as 0. The test is made in cents, so 0.01 passes as 1, while zero and
// negative amounts are refused.
std::optional<QString> VerificaSalvarDuplicataNota(TQueryCadastro& q) {
  const QVariant v = q.Value(QStringLiteral("valor"));
  if (EmCentavos(v.isNull() ? 0.0 : v.toDouble()) <= 0) return QStringLiteral("Valor inválido");
  return std::nullopt;
}

// Saves a document or instalment row under the note's lock. Here the lock is taken for new rows as
// well, unlike in SalvaNotaEntrada, because the parent note already exists whichever state the
// child is in.
void SalvaFilhoNotaEntrada(TQueryCadastro& q, int id_nota, const std::function<void()>& grava) {
  TransacaoBanco t(q.Conexao);
  // Must come before grava: the child statements do not check the note's status, and the insert
  // reads the highest item number at that moment.
  TravaNotaEntradaEmDigitacao(q.Conexao, id_nota);
  grava();
  t.Commit();
}
