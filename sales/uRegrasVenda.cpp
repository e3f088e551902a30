/*
 * Reads and writes the sale row and its lines for a sale screen, and turns a typed entry or a
 * scale reading into a code and a quantity. TRegrasVenda keeps the connection, the company and the
 * kind letter but no sale, so the sale id is passed in. A sale starts at status 0, takes lines
 * while it stays there, and sits at 21 while held. InsereLinha and CancelaLinha leave the sale's
 * stored total untouched, so the caller runs AtualizaTotalVenda after them.
 */
#include "uRegrasVenda.h"

#include <QStringList>
#include <QVariantMap>
#include <map>

#include "Funcao_DB.h"
#include "Transacao.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"
#include "uFuncoesPromocao.h"
#include "uNumerador.h"

// Tries a "*" entry first, then a scale label, then a plain code, which keeps the default quantity
// of 1. An entry that does not parse comes back with valida false, and the caller must test that
// before using the code.
TEntradaProduto LeEntradaProduto(const QString& texto, int largura_codigo_barras, int digito_inicial,
                                 int largura_codigo_produto) {
  TEntradaProduto e;
  const QString t = texto.trimmed();
  // The split is at the first "*": 2*789 gives quantity 2 and code 789, and 2*3*4 gives code 3*4.
  if (const qsizetype k = t.indexOf(QLatin1Char('*')); k >= 0) {
    e.asterisco = true;
    e.codigo = t.mid(k + 1).trimmed();
    const std::optional<double> q = FormatoBR().LeNumero(t.left(k));
    e.valida = q.has_value();
    e.quantidade = q.value_or(0);
    return e;
  }
  e.codigo = t;
  // The order of the tests matters: once the size equals a positive width, there is a first
  // character for at(0) to read. A width setting of 0 or less turns label reading off.
  if (largura_codigo_barras <= 0 || t.size() != largura_codigo_barras || !t.at(0).isDigit() ||
      t.at(0).digitValue() != digito_inicial)
    return e;
  e.etiqueta = true;
  // After the marking digit: the product code (its leading zeros dropped), the
  // value in grams, and a check digit that is not part of the value.
  bool okCodigo = false, okValor = false;
  // With a width of 13, first digit 2 and a 5 digit product code, 2001230012507 splits into 2,
  // 00123, 001250 and 7: product 123, 1250 grams, quantity 1.25.
  const qlonglong produto = t.mid(1, largura_codigo_produto).toLongLong(&okCodigo);
  const qlonglong gramas = t.mid(1 + largura_codigo_produto).chopped(1).toLongLong(&okValor);
  // The sign tests are needed because toLongLong also accepts a leading minus.
  e.valida = okCodigo && okValor && produto >= 0 && gramas >= 0;
  e.codigo = okCodigo ? QString::number(produto) : t.mid(1, largura_codigo_produto);
  e.quantidade = e.valida ? double(gramas) / 1000.0 : 0;
  return e;
}

// int() drops the fraction because a switch needs an integer, so -9.0 selects case -9. A code not
// listed gets the default text.
QString DetalhePesoBalanca(double peso) {
  switch (int(peso)) {
    case 0: return QStringLiteral("Time out. A balança não respondeu a tempo ou não foi detectado peso (peso zero)");
    case -10: return QStringLiteral("Sobrepeso");
    case -9:
      return QStringLiteral("Erro de comunicação! Verifique se a balança está ligada e conectada ao computador e se "
                            "as configurações estão corretas.");
    case -2: return QStringLiteral("Peso negativo");
    case -1: return QStringLiteral("Peso instável. Faça outra leitura");
    default:
      return QStringLiteral("Erro não identificado! Verifique se a balança está ligada e conectada ao computador e "
                            "se as configurações estão corretas.");
  }
}

double PesoLiquidoBalanca(double peso, double tara) { return (tara != 0 && tara <= peso) ? peso - tara : peso; }

// ---- the sale row

TRegrasVenda::TRegrasVenda(QSqlDatabase conexao, int id_empresa, QString tipo_venda)
    : conexao_(std::move(conexao)), empresa_(id_empresa), tipo_venda_(std::move(tipo_venda)) {}

int TRegrasVenda::VendaInacabada(const QString& terminal) const {
  // A sale of another kind left open on the station (a PDV sale) is not this
  // screen's to take over.
  TQuery q(conexao_);
  // In descending order true comes before false, so a sale with a line row wins over a newer empty
  // one: if sale 50 has lines and sale 51 has none, 50 is returned. Cancelled lines count here.
  AbreSQL(q,
          QStringLiteral("select v.ven_001 from venda v where v.sit_001 = 0 and v.emp_001 = :emp"
                         " and v.terminal_abertura = :terminal and v.ven_024 = :tipo"
                         " order by exists (select 1 from vendaitem i where i.emp_001 = v.emp_001"
                         "  and i.ven_001 = v.ven_001) desc, v.ven_001 desc limit 1"),
          {empresa_, terminal, tipo_venda_});
  return q.Eof() ? 0 : q.Fields(0).AsInteger();
}

// The counter is filtered by company and kind, so a counter sale and a PDV sale can carry the same
// number. The id drawn in InsereVenda has no kind filter.
int TRegrasVenda::NovoNumeroVenda() {
  // The kind letter is ours, never outside input.
  return ProximoNumero({QStringLiteral("venda"), QStringLiteral("ven_029"), QStringLiteral("emp_001"),
                        QStringLiteral("ven_024 = '%1'").arg(tipo_venda_)},
                       empresa_, conexao_);
}

int TRegrasVenda::InsereVenda(int id_usuario, int id_caixa, const QString& terminal, int id_vendedor) {
  // Both numbers and the insert share one transaction, and the id is returned only after the
  // commit, so the caller does not get an id whose row is not stored.
  TransacaoBanco t(conexao_);
  const int id = ProximoNumero({QStringLiteral("venda"), QStringLiteral("ven_001"), QStringLiteral("emp_001"), {}},
                               empresa_, conexao_);
  const int numero = NovoNumeroVenda();
  TQuery q(conexao_);
  // Status 0 is what VendaInacabada, InsereLinha and ColocaEmEspera look for. ven_004 takes the
  // database's clock and dat_001_1 the station's, so the two can differ; LeVenda returns ven_004
  // as the opening time.
  DefineSQL(q, QStringLiteral(
                   "insert into venda (ven_001, emp_001, ven_004, dat_001_1, ven_002, cli_001, sit_001, ven_023,"
                   " b_taxa_entrega, usu_001_1, ven_009, ven_008, ven_024, id_caixa_abertura, ven_027, cpf_cliente,"
                   " nome_cliente, terminal_abertura, ven_029, id_vendedor)"
                   " values (:id, :emp, localtimestamp, :data, 0, null, 0, 'N', false, :usuario, null, 0, :tipo,"
                   " :caixa, null, null, null, :terminal, :numero, :vendedor)"));
  // An id_caixa or id_vendedor of 0 means none and is stored as null.
  AtribuiParametrosPorNome(q, {{QStringLiteral("id"), id},
                               {QStringLiteral("emp"), empresa_},
                               {QStringLiteral("data"), QDateTime::currentDateTime()},
                               {QStringLiteral("usuario"), id_usuario},
                               {QStringLiteral("tipo"), tipo_venda_},
                               {QStringLiteral("caixa"), id_caixa ? QVariant(id_caixa) : QVariant()},
                               {QStringLiteral("terminal"), terminal},
                               {QStringLiteral("numero"), numero},
                               {QStringLiteral("vendedor"), id_vendedor ? QVariant(id_vendedor) : QVariant()}});
  q.ExecSQL();
  t.Commit();
  return id;
}

// The company is part of the filter, so another company's sale id yields nothing, just like an id
// that does not exist. The left join keeps a sale that has no registered customer.
std::optional<TVendaBalcao> TRegrasVenda::LeVenda(int id_venda) const {
  TQuery q(conexao_);
  if (!AbreSQL(q,
               QStringLiteral(
                   "select v.ven_001, coalesce(v.ven_029, 0), v.ven_024, v.sit_001, fn_situacoes(v.sit_001),"
                   " coalesce(v.cli_001, 0), coalesce(v.cpf_cliente, ''), coalesce(v.nome_cliente, c.cli_002, ''),"
                   " coalesce(v.id_vendedor, 0), coalesce(v.ven_007, 0.00), coalesce(v.ven_008, 0.00),"
                   " coalesce(v.ven_009, 0.00),"
                   " case when coalesce(v.ven_009, 0) = 0 then 0 else coalesce(v.ven_007, 0) / v.ven_009 / 0.01 end,"
                   " coalesce(v.terminal_abertura, ''), v.ven_004"
                   " from venda v left join clientes c on c.cli_001 = v.cli_001 and c.emp_001 = v.emp_001"
                   " where v.ven_001 = :venda and v.emp_001 = :emp"),
               {id_venda, empresa_}))
    return std::nullopt;
  TVendaBalcao v;
  v.id_venda = q.Fields(0).AsInteger();
  v.nro_venda = q.Fields(1).AsInteger();
  v.tipo_venda = q.Fields(2).AsString();
  v.situacao = q.Fields(3).AsInteger();
  v.situacao_desc = q.Fields(4).AsString();
  v.id_cliente = q.Fields(5).AsInteger();
  v.cpf_cliente = q.Fields(6).AsString();
  v.nome_cliente = q.Fields(7).AsString();
  v.id_vendedor = q.Fields(8).AsInteger();
  v.desconto = q.Fields(9).AsFloat();
  v.acrescimo = q.Fields(10).AsFloat();
  v.total_venda = q.Fields(11).AsFloat();
  // The percentage is measured on ven_009, which AtualizaTotalVenda stores with the discount
  // already taken off: lines of 100 less 10 store 90, and 10 / 90 / 0.01 reads as 11.11.
  v.desconto_percentual = q.Fields(12).AsFloat();
  v.terminal = q.Fields(13).AsString();
  v.data_abertura = q.Fields(14).AsDateTime();
  return v;
}

// ---- lines

std::optional<TLinhaInserida> TRegrasVenda::InsereLinha(int id_venda, const TNovaLinhaVenda& l) {
  // The line and its extras are written in this one transaction and reach Commit together. The
  // return for a sale that is missing or not at status 0 comes before any write.
  TransacaoBanco t(conexao_);
  // The sale's lock: the status and the line numbers are read as they are, and a
  // second writer on the same sale waits.
  TQuery s(conexao_);
  if (!AbreSQL(s, QStringLiteral("select sit_001 from venda where ven_001 = :venda and emp_001 = :emp for update"),
               {id_venda, empresa_}) ||
      s.Fields(0).AsInteger() != 0)
    return std::nullopt;
  s.Close();

  TLinhaInserida r;
  // Two units at 10.00 with extras worth 3.00 give 23.00. acrescimo already covers the whole
  // quantity, so it is added once and not multiplied.
  r.valor_total = ArredondaDinheiro(l.quantidade * l.valor_unit + l.acrescimo);
  // Without a promotion the discount stays 0 and the total stays as computed above. This has to
  // run before the insert, because the row stores both values as they stand afterwards.
  double promocao = 0;
  int tipoDesconto = 0;
  // The size column of the promotion: the default one when not sold by size.
  if (TRotinasPreco(conexao_, empresa_)
          .DescontoPromocao(l.venda_por_tamanho, l.venda_por_tamanho ? l.tamanho : QString(), tipo_venda_,
                            l.id_material, promocao, tipoDesconto))
    CalculaDescontoItem(tipoDesconto, r.desconto, r.valor_total, promocao, l.quantidade, l.valor_unit, l.acrescimo);

  TQuery q(conexao_);
  DefineSQL(q, QStringLiteral(
                   "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, quantidade_impressao, ite_003,"
                   " ite_005, desconto, acrescimo, ite_012, sit_001, ite_011, ite_008, tamanho, b_venda_tamanho,"
                   " ite_006, ite_013, item_fracionado)"
                   " values (:emp, :venda, (select coalesce(max(ite_001), 0) + 1 from vendaitem"
                   "  where emp_001 = :emp and ven_001 = :venda), :material, :quantidade, :quantidade, :valor_unit,"
                   " :total, :desconto, :acrescimo, 'N', 4, 'N', 'N', :tamanho, :por_tamanho, :observacao,"
                   " :impressora, null) returning ite_001"));
  // A surcharge of 0 and a blank note are stored as null. A note with text is cut to 200
  // characters but not trimmed.
  AtribuiParametrosPorNome(q, {{QStringLiteral("emp"), empresa_},
                               {QStringLiteral("venda"), id_venda},
                               {QStringLiteral("material"), l.id_material},
                               {QStringLiteral("quantidade"), l.quantidade},
                               {QStringLiteral("valor_unit"), l.valor_unit},
                               {QStringLiteral("total"), ArredondaDinheiro(r.valor_total)},
                               {QStringLiteral("desconto"), ArredondaDinheiro(r.desconto)},
                               {QStringLiteral("acrescimo"), l.acrescimo != 0 ? QVariant(ArredondaDinheiro(l.acrescimo))
                                                                               : QVariant()},
                               {QStringLiteral("tamanho"), l.tamanho},
                               {QStringLiteral("por_tamanho"), l.venda_por_tamanho},
                               {QStringLiteral("observacao"), l.observacao.trimmed().isEmpty()
                                                                  ? QVariant()
                                                                  : QVariant(l.observacao.left(200))},
                               {QStringLiteral("impressora"), l.cod_impressora}});
  q.Open();
  r.nro_item = q.Fields(0).AsInteger();
  q.Close();

  // One insert carries the extras as several value groups; two extras give the names opcional0 and
  // opcional1. Only these generated names enter the text, while the ids are bound. An empty list
  // has to skip the block, as an insert without value groups is not valid SQL.
  if (!l.opcionais.empty()) {
    QStringList linhas;
    QVariantMap valores{{QStringLiteral("emp"), empresa_},
                        {QStringLiteral("venda"), id_venda},
                        {QStringLiteral("item"), r.nro_item}};
    for (size_t k = 0; k < l.opcionais.size(); ++k) {
      const QString n = QString::number(k);
      linhas << QStringLiteral("(:venda, :emp, :item, :opcional%1)").arg(n);
      valores.insert(QStringLiteral("opcional") + n, l.opcionais[k]);
    }
    TQuery o(conexao_);
    DefineSQL(o, QStringLiteral("insert into vendaitemopcional (id_venda, id_empresa, id_vendaitem, id_opcional)"
                                " values ") +
                     linhas.join(QStringLiteral(", ")));
    AtribuiParametrosPorNome(o, valores);
    o.ExecSQL();
  }
  t.Commit();
  return r;
}

// A surcharge of 5, lines of 100 and a discount of 10 store 95. The result is the value just
// stored, or 0 when the sale does not exist.
double TRegrasVenda::AtualizaTotalVenda(int id_venda) {
  TQuery q(conexao_);
  DefineSQL(q, QStringLiteral("update venda set ven_009 = coalesce(ven_008, 0) + fn_total_itens_venda(ven_001, emp_001)"
                              " - coalesce(ven_007, 0) where ven_001 = :venda and emp_001 = :emp returning ven_009"));
  AtribuiParametrosPorNome(q, {{QStringLiteral("venda"), id_venda}, {QStringLiteral("emp"), empresa_}});
  q.Open();
  return q.Eof() ? 0 : q.Fields(0).AsFloat();
}

// A cancelled line still counts, unlike in QuantidadeItens. The cancellation of a sale relies on
// this to tell a sale that never had a line from one whose lines were cancelled.
bool TRegrasVenda::TemRegistroItem(int id_venda) const {
  TQuery q(conexao_);
  return AbreSQL(q, QStringLiteral("select 1 from vendaitem where ven_001 = :venda and emp_001 = :emp limit 1"),
                 {id_venda, empresa_});
}

// A null status is read as 0 and left out. A line from InsereLinha has status 4 and counts;
// CancelaLinha sets it to 2 and it drops out.
int TRegrasVenda::QuantidadeItens(int id_venda) const {
  TQuery q(conexao_);
  AbreSQL(q,
          QStringLiteral("select count(*) from vendaitem where ven_001 = :venda and emp_001 = :emp"
                         " and coalesce(sit_001, 0) not in (0, 1, 2, 3)"),
          {id_venda, empresa_});
  return q.Fields(0).AsInteger();
}

std::vector<TLinhaVendaBalcao> TRegrasVenda::Linhas(int id_venda) const {
  std::vector<TLinhaVendaBalcao> r;
  std::map<int, size_t> porItem;
  TQuery q(conexao_);
  AbreSQL(q,
          QStringLiteral(
              "select row_number() over (order by i.ite_001), i.ite_001, i.mat_001,"
              " m.mat_003 || case when i.b_venda_tamanho then ' (' || coalesce(case i.tamanho"
              "  when 'P' then t.tamanho_p when 'M' then t.tamanho_m when 'G' then t.tamanho_g"
              "  when 'GG' then t.tamanho_gg when 'E' then t.tamanho_extra end, '') || ')' else '' end,"
              " coalesce(i.ite_002, 0), coalesce(i.ite_003, 0), coalesce(i.ite_005, 0), coalesce(i.desconto, 0),"
              " coalesce(i.item_fracionado, 0), coalesce(i.ite_006, '')"
              " from vendaitem i join materiais m on m.mat_001 = i.mat_001 and m.emp_001 = i.emp_001"
              " left join desc_tamanho_material t on t.id_empresa = i.emp_001"
              " where i.ven_001 = :venda and i.emp_001 = :emp and coalesce(i.sit_001, 0) not in (0, 1, 2, 3)"
              " order by i.ite_001"),
          {id_venda, empresa_});
  for (; !q.Eof(); q.Next()) {
    TLinhaVendaBalcao l;
    l.ordem = q.Fields(0).AsInteger();
    l.nro_item = q.Fields(1).AsInteger();
    l.id_material = q.Fields(2).AsInteger();
    l.descricao = q.Fields(3).AsString();
    l.quantidade = q.Fields(4).AsFloat();
    l.valor_unit = q.Fields(5).AsFloat();
    l.valor_total = q.Fields(6).AsFloat();
    l.desconto = q.Fields(7).AsFloat();
    l.item_fracionado = q.Fields(8).AsInteger();
    if (const QString nota = q.Fields(9).AsString(); !nota.trimmed().isEmpty())
      l.detalhes.push_back({0, QStringLiteral("Observações: ") + nota, 0, 0});
    // r.size() is the index the line is about to take, so this must come before the push_back.
    porItem[l.nro_item] = r.size();
    r.push_back(std::move(l));
  }
  if (r.empty()) return r;
  // Every extra of the sale in one query, under its line by type.
  AbreSQL(q,
          QStringLiteral("select vo.id_vendaitem, o.descricao, o.valor, o.tipo from vendaitemopcional vo"
                         " join opcional o on o.id_opcional = vo.id_opcional and o.id_empresa = vo.id_empresa"
                         " where vo.id_venda = :venda and vo.id_empresa = :emp"
                         " order by vo.id_vendaitem, o.tipo, o.descricao"),
          {id_venda, empresa_});
  for (; !q.Eof(); q.Next()) {
    const auto it = porItem.find(q.Fields(0).AsInteger());
    if (it == porItem.end()) continue;  // an extra of a cancelled line
    r[it->second].detalhes.push_back(
        {1, QStringLiteral("Opcional: ") + q.Fields(1).AsString(), q.Fields(2).AsFloat(), q.Fields(3).AsInteger()});
  }
  return r;
}

// ---- hold, resume, removal

bool TRegrasVenda::ColocaEmEspera(int id_venda) {
  return ExecutaSQLParametros(conexao_,
                              QStringLiteral("update venda set sit_001 = 21 where ven_001 = :ven_001"
                                             " and emp_001 = :emp_001 and sit_001 = 0"),
                              {id_venda, empresa_}) > 0;
}

bool TRegrasVenda::RetomaVenda(int id_venda, const QString& terminal) {
  // Only a sale still held is taken, and it becomes this station's: a second
  // station resuming it at the same moment finds it no longer held, and the
  // station that held it will not take it back as its own unfinished sale.
  return ExecutaSQLParametros(conexao_,
                              QStringLiteral("update venda set sit_001 = 0, terminal_abertura = :terminal"
                                             " where ven_001 = :ven_001 and emp_001 = :emp_001 and sit_001 = 21"),
                              {terminal, id_venda, empresa_}) > 0;
}

// The emptiness test is part of the delete itself. Cancelled lines count as lines, so false can be
// an ordinary result and not an error.
bool TRegrasVenda::ExcluiVendaSemItens(int id_venda) {
  return ExecutaSQLParametros(conexao_,
                              QStringLiteral("delete from venda v where v.ven_001 = :venda and v.emp_001 = :emp"
                                             " and not exists (select 1 from vendaitem i where i.emp_001 = v.emp_001"
                                             "  and i.ven_001 = v.ven_001)"),
                              {id_venda, empresa_}) > 0;
}

// InsereLinha writes 'N' to both columns; lines whose ite_008 is still 'N' get ite_011 set to 'S'.
// Running it twice gives the same result.
void TRegrasVenda::MarcaImpressaoProducao(int id_venda) {
  ExecutaSQLParametros(conexao_,
                       QStringLiteral("update vendaitem set ite_011 = 'S' where ven_001 = :venda and emp_001 = :emp"
                                      " and ite_008 = 'N'"),
                       {id_venda, empresa_});
}

// Id 0 is written as null, which LeVenda turns back into 0. The document and the name are
// overwritten as passed, so a caller that wants to keep them must pass the current values.
void TRegrasVenda::DefineCliente(int id_venda, int id_cliente, const QString& cpf, const QString& nome) {
  ExecutaSQLParametros(conexao_,
                       QStringLiteral("update venda set cli_001 = :cliente, cpf_cliente = :cpf, nome_cliente = :nome"
                                      " where ven_001 = :venda and emp_001 = :emp"),
                       {id_cliente ? QVariant(id_cliente) : QVariant(), cpf, nome, id_venda, empresa_});
}

int TRegrasVenda::ItemFracionado(int id_venda, int nro_item) const {
  TQuery q(conexao_);
  AbreSQL(q,
          QStringLiteral("select coalesce(item_fracionado, 0) from vendaitem where ven_001 = :venda and emp_001 = :emp"
                         " and ite_001 = :item"),
          {id_venda, empresa_, nro_item});
  return q.Eof() ? 0 : q.Fields(0).AsInteger();
}

int TRegrasVenda::CancelaLinha(int id_venda, int nro_item, int id_usuario, const QString& observacao) {
  // The line, or every line that shares its composition number.
  return ExecutaSQLParametros(
      conexao_,
      QStringLiteral("update vendaitem i set sit_001 = 2, id_usuario_cancelamento = :usuario, ite_006 = :obs"
                     " from vendaitem l where l.emp_001 = :emp and l.ven_001 = :venda and l.ite_001 = :item"
                     " and i.emp_001 = l.emp_001 and i.ven_001 = l.ven_001"
                     " and (i.ite_001 = l.ite_001 or (coalesce(l.item_fracionado, 0) > 0"
                     "  and i.item_fracionado = l.item_fracionado))"),
      {id_usuario, observacao, empresa_, id_venda, nro_item});
}
