/*
 * Prepares, fills, checks and saves the outgoing invoice record (nota_saida) and its three child
 * tables of referenced documents, duplicatas and payments. The Prepara functions give a
 * TQueryCadastro its SQL and required fields, the Nova and Novo ones fill a fresh record, the
 * Verifica ones return a refusal or nothing, and the Salva ones run the caller's write inside a
 * transaction. The Alterado functions react to a changed code by filling or clearing the
 * descriptive fields beside it. Child rows hang on the note's id, so the note has to be inserted
 * before them. Apart from the CFOP lookup, the queries opened here are limited to the session's
 * company, SessaoAtual.iEmp.
 */
#include "uRegrasNotaSaida.h"

#include <QStringList>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "uConfiguracao.h"
#include "uDinheiro.h"
#include "uSessao.h"

using Estado = TQueryCadastro::Estado;

namespace {

// The columns the editor writes, the required ones first in the order their
// check names them.
const char* const kColunasNotaSaida[] = {
    "id_empresa", "id_cliente", "id_usuario", "numero", "modelo_especie", "cfop", "id_situacao", "finalidade",
    "tipo_pagamento", "transp_modalidade", "serie", "data_emissao", "indpres", "valor_produtos", "valor_desconto",
    "valor_despesas", "valor_frete", "valor_seguro", "valor_ipi", "valor_base_icms", "valor_icms",
    "valor_base_icms_sub", "valor_icms_sub", "valor_icms_retido", "valor_pis", "valor_cofins", "valor_total",
    "chave_nf_devolvida", "info_complementar", "numero_fatura", "id_transportador", "transp_numero_volumes",
    "transp_quantidade_volumes", "transp_especie", "transp_marca", "transp_peso_liquido", "transp_peso_bruto",
    "transp_placa_numero", "transp_placa_uf", "transp_rntc"};

// Shown, never written by the editor: the sending, the cancellation and the
// correction letter write them.
const char* const kColunasSoLeitura[] = {"chave_autorizacao", "chave_cancelamento", "carta_correcao",
                                         "carta_correcao_sequencial", "data_saida", "data_cancelamento",
                                         "chave_envio_pendente"};

// NovaNotaSaida sets these to 0.0 on a fresh note. Each name also stands in kColunasNotaSaida, so
// the zeros go out with the insert.
const char* const kTotaisNotaSaida[] = {"valor_produtos", "valor_desconto", "valor_despesas", "valor_frete",
                                        "valor_seguro", "valor_ipi", "valor_base_icms", "valor_icms",
                                        "valor_base_icms_sub", "valor_icms_sub", "valor_icms_retido", "valor_pis",
                                        "valor_cofins", "valor_total"};

// Text made only of spaces counts as empty, the same as null. A numeric 0 does not: its text is
// "0".
bool CampoVazioNotaSaida(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// Reads a typed code as a whole number. Blank, non-numeric and out-of-range input all give
// nullopt, so a caller that must tell blank from unreadable tests CampoVazioNotaSaida first. For
// example " 12 " gives 12, "12a" gives nullopt and "0" gives 0.
std::optional<int> CodigoCampoNotaSaida(const QVariant& v) {
  if (CampoVazioNotaSaida(v)) return std::nullopt;
  bool ok = false;
  const int c = v.toString().trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return c;
}

// Gives 0 for a record that has no key yet, which VerificaSalvarNotaSaida takes as a note without
// child rows to count.
int NotaDoRegistroSaida(TQueryCadastro& q) {
  const QVariant id = q.Value(QStringLiteral("id_nota_saida"));
  return id.isNull() ? 0 : id.toInt();
}

// The statements of a child row keyed (id_nota_saida, item, id_empresa); the
// insert takes the next item number in the statement itself, so two stations
// adding to one note never meet on a key.
void PreparaFilhoSaida(TQueryCadastro& q, const QString& tabela, const QStringList& colunas) {
  // Each column appears twice in the statements: as ":coluna" among the insert's values and as
  // "coluna = :coluna" in the update. With {"valor"} these are ":valor" and "valor = :valor".
  QStringList valores, sets;
  for (const QString& c : colunas) {
    valores << u':' + c;
    sets << c + QStringLiteral(" = :") + c;
  }
  // The key columns are selected by name here and must not be repeated in `colunas`, or the insert
  // would name them twice.
  q.SQL = QStringLiteral("select id_nota_saida, id_empresa, item, %1 from %2 where id_nota_saida = :id_nota_saida "
                         "and item = :item and id_empresa = :id_empresa")
              .arg(colunas.join(QStringLiteral(", ")), tabela);
  // %1 occurs twice, and both places receive the table name. The "returning item" clause hands
  // back the number the row really got, which may differ from the one shown while the row was
  // being typed.
  q.SQLInsert = QStringLiteral("insert into %1 (id_nota_saida, id_empresa, item, %2) values (:id_nota_saida, "
                               ":id_empresa, (select coalesce(max(item), 0) + 1 from %1 where id_nota_saida = "
                               ":id_nota_saida and id_empresa = :id_empresa), %3) returning item")
                    .arg(tabela, colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
  // The key is matched through the OLD_ parameters and is absent from the set list, so an edit
  // never moves a row to another note or item number.
  q.SQLUpdate = QStringLiteral("update %1 set %2 where id_nota_saida = :OLD_id_nota_saida and item = :OLD_item "
                               "and id_empresa = :OLD_id_empresa")
                    .arg(tabela, sets.join(QStringLiteral(", ")));
  q.SQLDelete = QStringLiteral("delete from %1 where id_nota_saida = :OLD_id_nota_saida and item = :OLD_item "
                               "and id_empresa = :OLD_id_empresa")
                    .arg(tabela);
}

// Proposes an item number for display while a child row is typed. It reserves nothing: the insert
// built by PreparaFilhoSaida works out its own number. With items 1, 2 and 5 stored it gives 6, as
// gaps are not reused.
int ProximoItemSaida(QSqlDatabase conexao, const QString& tabela, int id_nota) {
  TQuery q(conexao);
  if (!AbreSQL(q,
               QStringLiteral("select coalesce(max(item), 0) + 1 from %1 where id_nota_saida = :id and "
                              "id_empresa = :emp")
                   .arg(tabela),
               {id_nota, SessaoAtual.iEmp}))
    return 1;
  return q.Fields(0).AsInteger();
}

// What the note's stored total still lacks after the rows of `tabela`.
double RestanteNotaSaida(QSqlDatabase conexao, const QString& tabela, int id_nota) {
  TQuery s(conexao);
  AbreSQL(s,
          QStringLiteral("select ns.valor_total - coalesce((select sum(valor) from %1 where id_nota_saida = "
                         "ns.id_nota_saida and id_empresa = ns.id_empresa), 0) from nota_saida ns "
                         "where ns.id_nota_saida = :id and ns.id_empresa = :emp")
              .arg(tabela),
          {id_nota, SessaoAtual.iEmp});
  return s.Eof() ? 0.0 : ArredondaDinheiro(s.Fields(0).AsFloat());
}

}  // namespace

// ---- header

void PreparaConsultaNotaSaida(TQueryCadastro& q) {
  // One pass over the column list builds the four spellings the statements need: the bare name,
  // the ":name" parameter, the "n."-qualified name and the "name = :name" assignment. A column
  // added to kColunasNotaSaida therefore reaches the select, the insert and the update together.
  QStringList colunas, valores, sets, select;
  for (const char* c : kColunasNotaSaida) {
    const QString n = QString::fromLatin1(c);
    colunas << n;
    valores << u':' + n;
    select << QStringLiteral("n.") + n;
    // The status is the sending's and the cancellation's alone.
    if (n != QLatin1String("id_situacao") && n != QLatin1String("id_empresa")) sets << n + QStringLiteral(" = :") + n;
  }
  // These join only the select list, so they can be read from the record but appear in neither the
  // insert nor the update.
  for (const char* c : kColunasSoLeitura) select << QStringLiteral("n.") + QString::fromLatin1(c);
  // Left joins keep the note readable when its customer, CFOP or carrier is missing from its
  // table. The joined names and the address are display fields under the same aliases that the
  // Alterado functions fill while the user types.
  q.SQL = QStringLiteral(
              "select n.id_nota_saida, %1, c.cli_002 as nome_cliente, c.cli_004 as cpf_cnpj_cliente, "
              "c.cli_005 as rg_ie_cliente, "
              "cast(concat(c.cep_004, ' ', c.cli_008, ' ', c.cidade_desc) as varchar(100)) as endereco_cliente, "
              "f.cfop_descricao, t.nome_fantasia as nome_transportador, t.cnpj as cnpj_transportador, "
              "t.inscricao_estadual as ie_transportador "
              "from nota_saida n "
              "left join clientes c on c.cli_001 = n.id_cliente and c.emp_001 = n.id_empresa "
              "left join cfop f on f.cfop_codigo = n.cfop "
              "left join fornecedor t on t.id_fornecedor = n.id_transportador and t.id_empresa = n.id_empresa "
              "where n.id_nota_saida = :id_nota_saida and n.id_empresa = :id_empresa")
              .arg(select.join(QStringLiteral(", ")));
  // The insert does carry id_situacao and id_empresa, unlike the update, since a new row needs its
  // starting status and its company.
  q.SQLInsert = QStringLiteral("insert into nota_saida (%1) values (%2) returning id_nota_saida")
                    .arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
  // Only a note still being typed is written, and not while a send of it got
  // no answer: the document the authority may hold is that note as it was.
  q.SQLUpdate = QStringLiteral("update nota_saida set %1 where id_nota_saida = :OLD_id_nota_saida and "
                               "id_empresa = :OLD_id_empresa and id_situacao = 0 and chave_envio_pendente is null")
                    .arg(sets.join(QStringLiteral(", ")));
  q.SQLDelete = QStringLiteral("delete from nota_saida where id_nota_saida = :OLD_id_nota_saida and "
                               "id_empresa = :OLD_id_empresa and id_situacao = 0");
  // The key comes from the sequence at the insert, so it is not asked for.
  const std::pair<const char*, const char*> obrigatorios[] = {
      {"id_empresa", "id_empresa"},      {"id_cliente", "Cliente"},         {"id_usuario", "ID Usuário"},
      {"numero", "Número"},              {"modelo_especie", "Modelo/Espécie"}, {"cfop", "CFOP"},
      {"id_situacao", "id_situacao"},    {"finalidade", "Finalidade"},      {"tipo_pagamento", "Tipo Pagamento"},
      {"transp_modalidade", "Modalidade do frete"}};
  // The labels hold accented letters and are read as UTF-8; the field names are plain ASCII, for
  // which Latin-1 is enough.
  for (const auto& [campo, label] : obrigatorios)
    q.DefineCampo(QString::fromLatin1(campo), QString::fromUtf8(label), true);
}

// Fills a record being inserted and returns the proposed number and series. The caller keeps the
// number, because SalvaNotaSaida later compares it with what was typed; the number finally used is
// settled only at the save.
TNumeroNotaSaida NovaNotaSaida(TQueryCadastro& q, int id_usuario_nota) {
  const TNumeroNotaSaida n = PropoeNumeroNotaSaida(q.Conexao);
  q.SetValue(QStringLiteral("id_empresa"), SessaoAtual.iEmp);
  q.SetValue(QStringLiteral("modelo_especie"), 6);
  q.SetValue(QStringLiteral("id_usuario"), id_usuario_nota);
  q.SetValue(QStringLiteral("id_situacao"), SituacaoNotaSaida::EmDigitacao);
  q.SetValue(QStringLiteral("data_emissao"), QDate::currentDate());
  q.SetValue(QStringLiteral("numero"), n.numero);
  q.SetValue(QStringLiteral("serie"), n.serie);
  q.SetValue(QStringLiteral("finalidade"), 0);
  q.SetValue(QStringLiteral("indpres"), 9);
  const QString cfop = LerConfigTexto(QStringLiteral("EDNFECFOPSAIDAPADRAO"), QString()).trimmed();
  // An unset default is stored as null rather than as empty text, and the CFOP is trimmed first so
  // that a setting of spaces also counts as unset.
  q.SetValue(QStringLiteral("cfop"), cfop.isEmpty() ? QVariant() : QVariant(cfop));
  const QString info = LerConfigTexto(QStringLiteral("EDNFEINFOCOMPLEMENTARPADRAO"), QString());
  q.SetValue(QStringLiteral("info_complementar"), info.isEmpty() ? QVariant() : QVariant(info));
  q.SetValue(QStringLiteral("tipo_pagamento"), 0);
  q.SetValue(QStringLiteral("transp_modalidade"), 1);
  q.SetValue(QStringLiteral("transp_quantidade_volumes"), 1);
  for (const char* c : kTotaisNotaSaida) q.SetValue(QString::fromLatin1(c), 0.0);
  // Runs after finalidade is set because the CFOP rule reads it. A configured default that is
  // unknown, or that does not start with 5 or 6, is blanked again here, so the user has to choose
  // one.
  if (!cfop.isEmpty()) CfopNotaSaidaAlterado(q);
  return n;
}

// Empty passes because the plate is optional. The match is exact, with no trimming or change of
// case: "SP" passes, "sp" and "SP " do not.
bool UFPlacaNotaSaidaValida(const QString& uf) {
  static const QStringList ufs = QStringLiteral(
                                     "AC AL AM AP BA CE DF ES GO MA MG MS MT PA PB PE PI PR RJ RN RO RR RS SC SE SP "
                                     "TO EX")
                                     .split(u' ');
  return uf.isEmpty() || ufs.contains(uf);
}

// Returns the first refusal found, with the field it belongs to, or nullopt when the note may be
// saved. The checks run in a fixed order: plate UF, CFOP, then the invoice number against the
// duplicatas.
std::optional<TRecusaNotaSaida> VerificaSalvarNotaSaida(TQueryCadastro& q) {
  const QVariant uf = q.Value(QStringLiteral("transp_placa_uf"));
  if (!UFPlacaNotaSaidaValida(uf.isNull() ? QString() : uf.toString()))
    return TRecusaNotaSaida{QStringLiteral("UF da placa do veículo de transporte inválida!"),
                            CampoNotaSaida::PlacaUF};
  if (CampoVazioNotaSaida(q.Value(QStringLiteral("cfop"))))
    return TRecusaNotaSaida{QStringLiteral("Preencha o campo CFOP!"), CampoNotaSaida::CFOP};
  // The invoice number and the duplicatas must come together or not at all. A number with no rows
  // is refused, and so are two rows with no number; both present or both absent pass.
  const bool fatura = !CampoVazioNotaSaida(q.Value(QStringLiteral("numero_fatura")));
  int duplicatas = 0;
  // A note not yet inserted has id 0, so the query is skipped and the count stays 0. A filled
  // numero_fatura is then refused until the note exists and has its duplicatas.
  if (const int id = NotaDoRegistroSaida(q)) {
    TQuery d(q.Conexao);
    if (AbreSQL(d,
                QStringLiteral("select count(*) from nota_saida_duplicata where id_nota_saida = :id and "
                               "id_empresa = :emp"),
                {id, SessaoAtual.iEmp}))
      duplicatas = d.Fields(0).AsInteger();
  }
  if (fatura && duplicatas == 0)
    return TRecusaNotaSaida{QStringLiteral("Informe a(s) duplicatas (Faturamento)!"), CampoNotaSaida::Duplicatas};
  if (!fatura && duplicatas > 0)
    return TRecusaNotaSaida{QStringLiteral("Informe o número da fatura (Faturamento)!"),
                            CampoNotaSaida::NumeroFatura};
  return std::nullopt;
}

// Saves the header through `grava`, the caller's own write, inside one transaction.
// numero_proposto is both input and output: it brings in the number last proposed and takes back
// the one the save settled on, so a retry compares against the right value.
void SalvaNotaSaida(TQueryCadastro& q, int& numero_proposto, const std::function<void()>& grava) {
  const bool nova = q.State() == Estado::Inserindo;
  // Kept in a local so that numero_proposto changes only when the save succeeds or ends in the
  // duplicate-number notice. Any other exception leaves the caller's value as it was.
  int proposto = numero_proposto;
  // The record's own step after its statement, put back however the save ends.
  struct Restaura {
    TQueryCadastro& q;
    std::function<void()> apos;
    ~Restaura() { q.AposGravar = apos; }
  } restaura{q, q.AposGravar};
  // `restaura` is declared outside this block, so the hook is put back after a normal end, after
  // the handler and when an exception passes through.
  try {
    TransacaoBanco t(q.Conexao);
    if (q.State() == Estado::Editando) {
      // Comes before the totals are computed and inside the transaction; in the other order a line
      // could change between the sum and the write.
      TravaNotaSaidaEmDigitacao(q.Conexao, NotaDoRegistroSaida(q));
      // The totals from the lines as they stand under the lock: another
      // station may have changed a line since this screen computed them.
      NotaSaida::AtualizaTotalNota(q);
    } else if (nova) {
      // A blank or unreadable number skips both the reservation and the counter, and `grava` is
      // then called with the field as it stands.
      if (const std::optional<int> digitado = CodigoCampoNotaSaida(q.Value(QStringLiteral("numero")))) {
        const int numero = ReservaNumeroNotaSaida(*digitado, numero_proposto, q.Conexao);
        // The reserved number may differ from the typed one. If 120 was proposed and typed but 121
        // comes back, the record and the next proposal both become 121 before the row is written.
        if (numero != *digitado) {
          q.SetValue(QStringLiteral("numero"), numero);
          proposto = numero;
        }
        // The counter moves with the row's insert, before the record counts as
        // posted: a failure of either leaves the screen still inserting.
        q.AposGravar = [&q, numero, apos = restaura.apos] {
          // The record's earlier step runs first, from the copy taken before this hook replaced
          // it. Calling q.AposGravar here instead would call this same lambda again.
          if (apos) apos();
          AvancaUltimoNumeroNfe(numero, q.Conexao);
        };
      }
    }
    // Must stay between the hook set above and the commit: the insert, the record's own step and
    // the counter then share one transaction.
    grava();
    t.Commit();
  } catch (const EDatabaseError& e) {
    // Only a clash on the note number is turned into a notice; every other database error goes on
    // to the caller unchanged.
    if (!NumeroNotaSaidaJaUsado(e)) throw;
    const QVariant n = q.Value(QStringLiteral("numero")), s = q.Value(QStringLiteral("serie"));
    // A null series is shown as 1 in the notice.
    MostraAviso(TextoNumeroNotaSaidaJaUsado(n.toInt(), s.isNull() ? 1 : s.toInt()));
    // Assigned before Abort, which leaves the function, so that the next attempt starts from the
    // number this one had reached.
    numero_proposto = proposto;
    Abort();
  }
  numero_proposto = proposto;
}

// Looks up the typed CFOP and fills its description. An unknown code, or one that finalidade does
// not allow, clears both fields, and VerificaSalvarNotaSaida then refuses the note until another
// code is entered.
void CfopNotaSaidaAlterado(TQueryCadastro& q) {
  const QVariant v = q.Value(QStringLiteral("cfop"));
  if (CampoVazioNotaSaida(v)) {
    q.SetValue(QStringLiteral("cfop_descricao"), QVariant());
    return;
  }
  const QString cfop = v.toString().trimmed();
  // The code travels as a parameter, never inside the statement.
  QString descricao;
  if (!BuscaString(descricao, QStringLiteral("select cfop_descricao from cfop where cfop_codigo = :c"),
                   QStringLiteral("CFOP"), true, {cfop})) {
    q.SetValue(QStringLiteral("cfop_descricao"), QVariant());
    q.SetValue(QStringLiteral("cfop"), QVariant());
    return;
  }
  // A null finalidade counts as 0. For 0, 3 and 7 the CFOP must start with 5 or 6: with finalidade
  // 0, "5102" is kept and "1202" is cleared with a notice. Other values skip this test, so there
  // "1202" stays if the table has it.
  const QVariant f = q.Value(QStringLiteral("finalidade"));
  const int finalidade = f.isNull() ? 0 : f.toInt();
  const bool saida = finalidade == 0 || finalidade == 3 || finalidade == 7;
  if (saida && !cfop.startsWith(u'5') && !cfop.startsWith(u'6')) {
    MostraAviso(QStringLiteral("O CFOP informado não é de saída!"));
    q.SetValue(QStringLiteral("cfop_descricao"), QVariant());
    q.SetValue(QStringLiteral("cfop"), QVariant());
    return;
  }
  q.SetValue(QStringLiteral("cfop_descricao"), descricao);
}

// Fills the customer's display fields from the typed code. Only id_cliente is written with the
// note; the other four are read again through the join when the note is reopened, which is why the
// address expression here has to match the one in PreparaConsultaNotaSaida.
void ClienteNotaSaidaAlterado(TQueryCadastro& q) {
  const QVariant v = q.Value(QStringLiteral("id_cliente"));
  auto limpa = [&q] {
    for (const char* c : {"nome_cliente", "cpf_cnpj_cliente", "rg_ie_cliente", "endereco_cliente"})
      q.SetValue(QString::fromLatin1(c), QVariant());
  };
  // Clearing the code is a normal edit, so the display fields are emptied without a notice.
  if (CampoVazioNotaSaida(v)) {
    limpa();
    return;
  }
  const std::optional<int> id = CodigoCampoNotaSaida(v);
  TQuery c(q.Conexao);
  // The test of `id` must come first: it stops the evaluation before *id is read when the text was
  // not a number. Such text is then handled like a code that is not found.
  if (!id || !AbreSQL(c,
                      QStringLiteral("select cli_002 as nome, cli_004 as cpf_cnpj, cli_005 as rg_ie, "
                                     "cast(concat(cep_004, ' ', cli_008, ' ', cidade_desc) as varchar(100)) as "
                                     "endereco from clientes where cli_001 = :id and emp_001 = :emp"),
                      {*id, SessaoAtual.iEmp})) {
    q.SetValue(QStringLiteral("id_cliente"), QVariant());
    limpa();
    MostraAviso(QStringLiteral("Cliente não encontrado!"));
    return;
  }
  // Writes the parsed number back, so a code typed as " 12 " is held as 12.
  q.SetValue(QStringLiteral("id_cliente"), *id);
  q.SetValue(QStringLiteral("nome_cliente"), c.Fields(0).Value());
  q.SetValue(QStringLiteral("cpf_cnpj_cliente"), c.Fields(1).Value());
  q.SetValue(QStringLiteral("rg_ie_cliente"), c.Fields(2).Value());
  q.SetValue(QStringLiteral("endereco_cliente"), c.Fields(3).Value());
}

// Follows the same steps as ClienteNotaSaidaAlterado, but carriers are rows of fornecedor. A blank
// code clears the three display fields silently; an unreadable or unknown one also clears
// id_transportador and shows a notice.
void TransportadorNotaSaidaAlterado(TQueryCadastro& q) {
  const QVariant v = q.Value(QStringLiteral("id_transportador"));
  auto limpa = [&q] {
    for (const char* c : {"nome_transportador", "cnpj_transportador", "ie_transportador"})
      q.SetValue(QString::fromLatin1(c), QVariant());
  };
  if (CampoVazioNotaSaida(v)) {
    limpa();
    return;
  }
  const std::optional<int> id = CodigoCampoNotaSaida(v);
  TQuery f(q.Conexao);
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

// Compares the whole code after trimming, not its prefix: " 5202 " matches, while "5102" does not.
bool CfopExigeDocumentoReferenciado(const QString& cfop) {
  // Returns and substitution returns; 6411 is not among them.
  static const QStringList cfops = QStringLiteral(
                                       "5201 5202 5410 5411 5412 5413 5555 5556 6201 6202 6410 6412 6413 6555 6556")
                                       .split(u' ');
  return cfops.contains(cfop.trimmed());
}

int ContaDocumentosReferenciados(QSqlDatabase conexao, int id_nota) {
  TQuery q(conexao);
  AbreSQL(q,
          QStringLiteral("select count(*) from nota_saida_doc_referenciado where id_nota_saida = :id and "
                         "id_empresa = :emp"),
          {id_nota, SessaoAtual.iEmp});
  return q.Eof() ? 0 : q.Fields(0).AsInteger();
}

// Reads the calculation flag of the note's last item, the one with the highest number. A note
// without items, or a null flag, gives true, so false comes only from a last item that stores
// false.
bool UltimaFlagEfetuar(QSqlDatabase conexao, int id_nota) {
  TQuery q(conexao);
  if (!AbreSQL(q,
               QStringLiteral("select efetuar_calculos from nota_saida_item where id_nota_saida = :id and "
                              "id_empresa = :emp order by item desc limit 1"),
               {id_nota, SessaoAtual.iEmp}))
    return true;
  return q.Fields(0).Value().isNull() || q.Fields(0).AsBoolean();
}

// ---- child lists

std::vector<TItemListaNotaSaida> ItensNotaSaida(QSqlDatabase conexao, int id_nota) {
  TQuery q(conexao);
  // Weight and subtotal are computed here, while the total is the stored column. A quantity of 3
  // at 10.00 with a unit weight of 0.5 gives a subtotal of 30.00 and a weight of 1.5. The left
  // join keeps an item whose material no longer exists.
  AbreSQL(q,
          QStringLiteral(
              "select i.item, m.mat_004, m.mat_003, i.cst, i.cfop, i.quantidade, "
              "coalesce(i.peso_unitario_liquido, 0) * i.quantidade, coalesce(i.valor_unitario, 0), "
              "coalesce(i.valor_unitario, 0) * i.quantidade, coalesce(i.valor_desconto, 0), "
              "coalesce(i.valor_total, 0), coalesce(i.valor_icms, 0), coalesce(i.valor_ipi, 0), i.efetuar_calculos "
              "from nota_saida_item i "
              "left join materiais m on m.mat_001 = i.id_material and m.emp_001 = i.id_empresa "
              "where i.id_nota_saida = :id and i.id_empresa = :emp order by i.item"),
          {id_nota, SessaoAtual.iEmp});
  std::vector<TItemListaNotaSaida> r;
  for (; !q.Eof(); q.Next()) {
    TItemListaNotaSaida l;
    l.item = q.Fields(0).AsInteger();
    l.codigo = q.Fields(1).AsString();
    l.descricao = q.Fields(2).AsString();
    // Kept as a variant, so a null CST stays distinct from a stored value.
    l.cst = q.Fields(3).Value();
    l.cfop = q.Fields(4).AsString();
    l.quantidade = q.Fields(5).AsFloat();
    l.peso = q.Fields(6).AsFloat();
    l.valor_unitario = q.Fields(7).AsFloat();
    l.subtotal = q.Fields(8).AsFloat();
    l.desconto = q.Fields(9).AsFloat();
    l.total = q.Fields(10).AsFloat();
    l.icms = q.Fields(11).AsFloat();
    l.ipi = q.Fields(12).AsFloat();
    l.efetuar_calculos = q.Fields(13).AsBoolean();
    r.push_back(std::move(l));
  }
  return r;
}

std::vector<TDocumentoListaNotaSaida> DocumentosNotaSaida(QSqlDatabase conexao, int id_nota) {
  TQuery q(conexao);
  AbreSQL(q,
          QStringLiteral("select item, tipo_doc, chave_nfe, numero_ecf, numero_cupom_ecf from "
                         "nota_saida_doc_referenciado where id_nota_saida = :id and id_empresa = :emp order by item"),
          {id_nota, SessaoAtual.iEmp});
  std::vector<TDocumentoListaNotaSaida> r;
  // The two ECF numbers stay variants because they may be null, as on a row that carries an NFe
  // key instead. The braces fill the struct in member order, so the select must keep that order
  // too.
  for (; !q.Eof(); q.Next())
    r.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsString(), q.Fields(3).Value(),
                 q.Fields(4).Value()});
  return r;
}

std::vector<TDuplicataListaNotaSaida> DuplicatasNotaSaida(QSqlDatabase conexao, int id_nota) {
  TQuery q(conexao);
  AbreSQL(q,
          QStringLiteral("select item, numero_duplicata, valor, data_vencimento from nota_saida_duplicata "
                         "where id_nota_saida = :id and id_empresa = :emp order by item"),
          {id_nota, SessaoAtual.iEmp});
  std::vector<TDuplicataListaNotaSaida> r;
  // Only the date part of the due date is kept.
  for (; !q.Eof(); q.Next())
    r.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsFloat(),
                 q.Fields(3).AsDateTime().date()});
  return r;
}

std::vector<TPagamentoListaNotaSaida> PagamentosNotaSaida(QSqlDatabase conexao, int id_nota) {
  TQuery q(conexao);
  // The left join still lists a payment whose form is missing from formapgto.
  AbreSQL(q,
          QStringLiteral("select p.item, f.for_002, p.valor from nota_saida_pagamentos p "
                         "left join formapgto f on f.for_001 = p.id_forma and f.emp_001 = p.id_empresa "
                         "where p.id_nota_saida = :id and p.id_empresa = :emp order by p.item"),
          {id_nota, SessaoAtual.iEmp});
  std::vector<TPagamentoListaNotaSaida> r;
  for (; !q.Eof(); q.Next()) r.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsFloat()});
  return r;
}

// Tells whether the duplicatas or payments already cover valor_total, which the caller supplies. A
// total of zero is covered even with no rows, since 0 >= 0.
bool FilhosAtingiramTotal(QSqlDatabase conexao, int id_nota, const QString& tabela, double valor_total) {
  // A table name cannot be a bound parameter and goes into the statement as text, so the two known
  // names are the only ones accepted and another one throws.
  if (tabela != QLatin1String("nota_saida_duplicata") && tabela != QLatin1String("nota_saida_pagamentos"))
    throw Exception("Tabela de itens da nota inválida: " + tabela.toStdString());
  TQuery q(conexao);
  AbreSQL(q,
          QStringLiteral("select coalesce(sum(valor), 0) from %1 where id_nota_saida = :id and id_empresa = :emp")
              .arg(tabela),
          {id_nota, SessaoAtual.iEmp});
  // Compared as whole cents, so binary fractions cannot decide the result: 33.33 + 33.33 + 33.34
  // against 100.00 is 10000 >= 10000.
  return EmCentavos(q.Fields(0).AsFloat()) >= EmCentavos(valor_total);
}

// ---- the three dialogs

void SalvaFilhoNotaSaida(TQueryCadastro& q, int id_nota, const std::function<void()>& grava) {
  TransacaoBanco t(q.Conexao);
  TravaNotaSaidaEmDigitacao(q.Conexao, id_nota);
  grava();
  t.Commit();
}

void PreparaConsultaDocumentoNotaSaida(TQueryCadastro& q) {
  PreparaFilhoSaida(q, QStringLiteral("nota_saida_doc_referenciado"),
                    {QStringLiteral("tipo_doc"), QStringLiteral("chave_nfe"), QStringLiteral("numero_ecf"),
                     QStringLiteral("numero_cupom_ecf"), QStringLiteral("id_situacao")});
  // Required fields are named as their dialog captions them.
  q.DefineCampo(QStringLiteral("tipo_doc"), QStringLiteral("Tipo"), true);
}

void NovoDocumentoNotaSaida(TQueryCadastro& q, int id_nota) {
  q.SetValue(QStringLiteral("id_nota_saida"), id_nota);
  q.SetValue(QStringLiteral("id_empresa"), SessaoAtual.iEmp);
  // Shown while typing only; the insert computes the number again.
  q.SetValue(QStringLiteral("item"),
             ProximoItemSaida(q.Conexao, QStringLiteral("nota_saida_doc_referenciado"), id_nota));
  q.SetValue(QStringLiteral("id_situacao"), 4);
}

// The type decides what is needed: "NFE" asks for the key, and any other value, an empty one
// included, asks for the ECF number and then the coupon number.
std::optional<TRecusaDocumentoNotaSaida> VerificaSalvarDocumentoNotaSaida(TQueryCadastro& q) {
  const QString tipo = q.Value(QStringLiteral("tipo_doc")).toString();
  // Turns blank or unreadable input into 0, so the single test "< 1" below catches missing,
  // non-numeric, zero and negative numbers alike.
  auto numero = [&q](const char* campo) {
    const std::optional<int> n = CodigoCampoNotaSaida(q.Value(QString::fromLatin1(campo)));
    return n ? *n : 0;
  };
  if (tipo != QLatin1String("NFE")) {
    if (numero("numero_ecf") < 1)
      return TRecusaDocumentoNotaSaida{QStringLiteral("Informe o número do ECF!"), CampoDocumentoNotaSaida::NumeroECF};
    if (numero("numero_cupom_ecf") < 1)
      return TRecusaDocumentoNotaSaida{QStringLiteral("Informe o número do cupom!"),
                                       CampoDocumentoNotaSaida::NumeroCupom};
  } else {
    const QVariant chave = q.Value(QStringLiteral("chave_nfe"));
    // A null key is measured as empty text. 43 characters are refused and 44 are enough.
    if ((chave.isNull() ? QString() : chave.toString()).length() < 44)
      return TRecusaDocumentoNotaSaida{QStringLiteral("A chave da NFe/SAT é inválida!"),
                                       CampoDocumentoNotaSaida::Chave};
  }
  return std::nullopt;
}

void PreparaConsultaDuplicataNotaSaida(TQueryCadastro& q) {
  PreparaFilhoSaida(q, QStringLiteral("nota_saida_duplicata"),
                    {QStringLiteral("numero_duplicata"), QStringLiteral("data_vencimento"), QStringLiteral("valor"),
                     QStringLiteral("id_situacao")});
  const std::pair<const char*, const char*> obrigatorios[] = {
      {"numero_duplicata", "Número Duplicata"}, {"data_vencimento", "Data Vencimento"}, {"valor", "Valor"}};
  for (const auto& [campo, label] : obrigatorios)
    q.DefineCampo(QString::fromLatin1(campo), QString::fromUtf8(label), true);
}

void NovaDuplicataNotaSaida(TQueryCadastro& q, int id_nota) {
  q.SetValue(QStringLiteral("id_nota_saida"), id_nota);
  q.SetValue(QStringLiteral("id_empresa"), SessaoAtual.iEmp);
  q.SetValue(QStringLiteral("item"), ProximoItemSaida(q.Conexao, QStringLiteral("nota_saida_duplicata"), id_nota));
  q.SetValue(QStringLiteral("id_situacao"), 4);
  q.SetValue(QStringLiteral("data_vencimento"), QDate::currentDate());
  // Proposes what the note still lacks, so the last duplicata closes the total by itself. On a
  // note already covered the proposal is zero or negative, and VerificaSalvarDuplicataNotaSaida
  // refuses it unless the user changes it.
  q.SetValue(QStringLiteral("valor"), RestanteNotaSaida(q.Conexao, QStringLiteral("nota_saida_duplicata"), id_nota));
}

std::optional<QString> VerificaSalvarDuplicataNotaSaida(TQueryCadastro& q) {
  const QVariant v = q.Value(QStringLiteral("valor"));
  // Tested in cents, so an amount below one cent such as 0.004 is refused like zero. Null counts
  // as 0.0 and is refused too.
  if (EmCentavos(v.isNull() ? 0.0 : v.toDouble()) <= 0) return QStringLiteral("Valor inválido");
  return std::nullopt;
}

// Lists the forms a payment may use. The condition b_devolucao = false also leaves out rows where
// that column is null, as SQL does not treat null as equal to false.
std::vector<TFormaPagamentoNotaSaida> FormasPagamentoNotaSaida(QSqlDatabase conexao) {
  TQuery q(conexao);
  AbreSQL(q,
          QStringLiteral("select for_001, for_002, cnpjCred, bandeira_cartao, sfi_codigo, tipo_integracao from "
                         "formapgto where emp_001 = :emp and sit_001 = 4 and b_devolucao = false order by for_001"),
          {SessaoAtual.iEmp});
  std::vector<TFormaPagamentoNotaSaida> r;
  for (; !q.Eof(); q.Next()) {
    TFormaPagamentoNotaSaida f;
    f.id = q.Fields(0).AsInteger();
    f.nome = q.Fields(1).AsString();
    f.cnpj_credenciadora = q.Fields(2).AsString();
    f.bandeira = q.Fields(3).AsString();
    f.sfi_codigo = q.Fields(4).AsInteger();
    f.tipo_integracao = q.Fields(5).AsInteger();
    r.push_back(std::move(f));
  }
  return r;
}

// This table is given no id_situacao, unlike the other two children, so NovoPagamentoNotaSaida
// sets none.
void PreparaConsultaPagamentoNotaSaida(TQueryCadastro& q) {
  PreparaFilhoSaida(q, QStringLiteral("nota_saida_pagamentos"),
                    {QStringLiteral("id_forma"), QStringLiteral("valor"), QStringLiteral("autorizacao")});
  q.DefineCampo(QStringLiteral("id_forma"), QStringLiteral("Forma de Pagamento"), true);
  q.DefineCampo(QStringLiteral("valor"), QStringLiteral("Valor"), true);
}

void NovoPagamentoNotaSaida(TQueryCadastro& q, int id_nota) {
  q.SetValue(QStringLiteral("id_nota_saida"), id_nota);
  q.SetValue(QStringLiteral("id_empresa"), SessaoAtual.iEmp);
  q.SetValue(QStringLiteral("item"), ProximoItemSaida(q.Conexao, QStringLiteral("nota_saida_pagamentos"), id_nota));
  q.SetValue(QStringLiteral("valor"), RestanteNotaSaida(q.Conexao, QStringLiteral("nota_saida_pagamentos"), id_nota));
}

// Besides checking, this changes the record: without a form, or with one that is not an integrated
// card, autorizacao is cleared. It therefore has to run before the row is written, or a code typed
// for an earlier choice of form would be stored.
std::optional<TRecusaPagamentoNotaSaida> VerificaPagamentoNotaSaida(TQueryCadastro& q,
                                                                    const TFormaPagamentoNotaSaida* forma) {
  if (!forma || !forma->CartaoIntegrado()) {
    q.SetValue(QStringLiteral("autorizacao"), QVariant());
    return std::nullopt;
  }
  if (CampoVazioNotaSaida(q.Value(QStringLiteral("autorizacao"))))
    return TRecusaPagamentoNotaSaida{QStringLiteral("Informe a Autorização de Operação!"),
                                     CampoPagamentoNotaSaida::Autorizacao};
  // The missing CNPJ belongs to the payment form's own registration, not to this row, so the
  // refusal points at the form field and the user must pick another form or complete that
  // registration.
  if (forma->cnpj_credenciadora.trimmed().isEmpty())
    return TRecusaPagamentoNotaSaida{
        QStringLiteral("CNPJ Credenciadora Cartão não cadastrado.\rVerifique o cadastro da forma de pagamento!"),
        CampoPagamentoNotaSaida::Forma};
  return std::nullopt;
}

// Checks the amount alone, under the same cent rule as the duplicatas; the card rules are in
// VerificaPagamentoNotaSaida, and the caller has to run both.
std::optional<QString> VerificaSalvarPagamentoNotaSaida(TQueryCadastro& q) {
  const QVariant v = q.Value(QStringLiteral("valor"));
  if (EmCentavos(v.isNull() ? 0.0 : v.toDouble()) <= 0) return QStringLiteral("Valor inválido!");
  return std::nullopt;
}
