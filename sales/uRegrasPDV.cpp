/*
 * Runs a counter sale from the typed or scanned text to the closing data, working on the sale
 * whose number is in id_venda_. LeEntrada splits the text into quantity and code, ProdutoDaEntrada
 * finds the product and its price, and InsereVendaItem writes the line. The sale and its lines
 * live in the database, so Linhas and Total read them again when called. NovoRegistro, Retoma and
 * RetomaPendente set id_venda_, while Segura, Fechada and CancelaVenda clear it. Importa copies an
 * open tab or table into the sale and records a link, which DadosFechamento checks before handing
 * over the data for closing.
 */
#include "uRegrasPDV.h"

#include <QStringList>
#include <QVariant>

#include "Funcao_DB.h"
#include "Transacao.h"
#include "VURuBAL.h"
#include "uBalancaVenda.h"
#include "VURuUtilNumeros.h"
#include "uConfiguracao.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"
#include "uFuncoesCaixa.h"
#include "uFuncoesPromocao.h"
#include "uMenu.h"
#include "uNumerador.h"
#include "uEncerramentoVenda.h"
#include "uPDVFechamento.h"
#include "uTravaVenda.h"

namespace {

// ordem_item numbers just the rows that pass the filter, while ite_001 is the stored key. If the
// line with key 2 is cancelled, key 3 is shown as item 2, so changes to a line must go by ite_001.
const QString kPdvLinhasSql = QStringLiteral(
    "select row_number() over (order by vi.ite_001) as ordem_item, vi.ite_001, m.mat_003,"
    " vi.ite_002, vi.ite_003, vi.ite_005"
    " from vendaitem vi join materiais m on m.mat_001 = vi.mat_001 and m.emp_001 = vi.emp_001"
    " where vi.emp_001 = :emp and vi.ven_001 = :venda and vi.sit_001 not in (0, 1, 2, 3)"
    " and vi.ite_003 > 0.01 order by vi.ite_001");

// The open tab or table sale of a number (status 8 or 21), as the pickers find it.
const QString kPdvVendaAbertaSql = QStringLiteral(
    "select ven_001 from venda where emp_001 = :emp and ven_024 = :tipo and sit_001 in (8, 21)"
    " and (case when :tipo = 'C' then ven_026 else ven_025 end) = :numero order by ven_001 limit 1");

}  // namespace

TRegrasPDV::TRegrasPDV(QSqlDatabase conexao, int id_empresa, int id_usuario, TConfigPDV config,
                       QString terminal)
    : conexao_(std::move(conexao)),
      empresa_(id_empresa),
      usuario_(id_usuario),
      config_(config),
      terminal_(std::move(terminal)) {
  // The scale exists only when the station is configured for one; QuantidadeBalanca relies on the
  // empty pointer otherwise.
  if (config_.utiliza_balanca) balanca_ = CriaBalancaEstacao();
}

TRegrasPDV::~TRegrasPDV() = default;

double TRegrasPDV::QuantidadeBalanca(const TProdutoPDV& p) {
  // Without a scale, a weighed product counts as one unit.
  if (!balanca_) return 1;
  return LeBalancaProduto(*balanca_, config_.balanca_timeout, p.tara);
}

TConfigPDV TRegrasPDV::LeConfig() {
  TConfigPDV c;
  // The zero defaults for the label and code widths switch off the price-label branch of
  // LeEntrada, which needs both to be positive.
  c.largura_etiqueta = LerConfigInteiro(QStringLiteral("EDBALANCALARGURACODIGOBARRAS"), 0);
  c.largura_codigo = LerConfigInteiro(QStringLiteral("EDBALANCALARGURACODIGOPRODUTO"), 0);
  c.digito_inicial = LerConfigInteiro(QStringLiteral("EDBALANCACODIGOBARRASDIGITOINICIAL"), 0);
  c.altera_valor = LerConfigLogico(QStringLiteral("CKALTERARVALORUNITARIOPDV"), false);
  c.altera_quantidade = LerConfigLogico(QStringLiteral("CKALTERARQTDPDV"), false);
  c.permite_desconto = LerConfigLogico(QStringLiteral("CKPERMITEDESCONTOITEMPDV"), false);
  c.exige_vendedor = LerConfigLogico(QStringLiteral("CKEXIGEVENDEDORPDV"), false);
  c.senha_cancela_item = LerConfigLogico(QStringLiteral("CKEXIGIRSENHACANCELAMENTOITENSPDV"), false);
  c.senha_cancela_venda = LerConfigLogico(QStringLiteral("CKEXIGIRSENHACANCELAMENTOVENDAPDV"), false);
  c.utiliza_balanca = LerConfigLogico(QStringLiteral("CKUTILIZABALANCA"), false);
  c.balanca_timeout = LerConfigInteiro(QStringLiteral("EDBALANCATIMEOUT"), 0);
  c.altera_quantidade_balanca = LerConfigLogico(QStringLiteral("CKPERMITEALTERARQUANTIDADEBALANCAPDV"), false);
  return c;
}

int TRegrasPDV::Executa(const QString& sql, const QVariantList& valores) const {
  return ExecutaSQLParametros(conexao_, sql, valores);
}

// Tries three readings in order: quantity before an asterisk, price label, plain code. Blank text
// returns the entry as constructed, without a message. A label needs a database lookup, because
// the shape of the digits alone doesn't tell it from an ordinary code.
TEntradaPDV TRegrasPDV::LeEntrada(const QString& texto) const {
  TEntradaPDV e;
  const QString entrada = texto.trimmed();
  if (entrada.isEmpty()) return e;
  const int asterisco = entrada.indexOf(QLatin1Char('*'));
  if (asterisco >= 0) {
    // The split is at the first asterisk: "2*789" gives quantity 2 and code 789. With nothing
    // readable before it, as in "*789", the entry is refused if the number reader yields no value.
    const std::optional<double> q = FormatoBR().LeNumero(entrada.left(asterisco));
    if (!q) {
      e.quantidade = 0;
      e.mensagem = QStringLiteral("Informações inválidas!");
      return e;
    }
    e.valida = true;
    e.quantidade = *q;
    e.codigo = entrada.mid(asterisco + 1).trimmed();
    e.inserir_diretamente = true;
    return e;
  }
  e.valida = true;
  e.codigo = entrada;
  // A label of the station's length and first digit whose product prints price
  // labels carries the amount to charge in cents.
  const int lc = config_.largura_codigo;
  // The layout is one leading digit, lc digits of product code, the amount in cents and one last
  // character that is not read. The size test against lc + 2 ensures at least one digit is left
  // for the amount. With a width of 13 and lc = 6, 2000123012507 splits into 2, 000123, 01250 and
  // 7.
  if (config_.largura_etiqueta > 0 && entrada.size() == config_.largura_etiqueta && lc > 0 &&
      entrada.size() > lc + 2 && entrada.at(0) == QString::number(config_.digito_inicial).at(0)) {
    bool ok = false;
    const qlonglong numero = entrada.mid(1, lc).toLongLong(&ok);
    if (!ok) return e;
    // Going through a number drops the leading zeros, so 000123 is searched as 123 in mat_004.
    const QString codigo = QString::number(numero);
    TQuery q(conexao_);
    AbreSQL(q,
            QStringLiteral("select b_exporta_peso_balanca, mat_008 from materiais"
                           " where mat_004 = :mat_004 and emp_001 = :emp"),
            {codigo, empresa_});
    // The text only looked like a label. The entry stays valid with the full text as its code, and
    // BuscaProduto decides whether such a product exists.
    if (q.Eof() || !q.Fields(0).AsBoolean()) return e;
    const double preco = q.Fields(1).AsFloat();
    const qlonglong centavos = entrada.mid(lc + 1, entrada.size() - lc - 2).toLongLong(&ok);
    // From here on the product is known to use price labels, so an unreadable amount is refused
    // instead of being tried as a code. The price test also protects the division below.
    if (!ok || preco <= 0) {
      e.valida = false;
      e.quantidade = 0;
      e.mensagem = QStringLiteral("Informações inválidas!");
      return e;
    }
    // What the amount buys: the same for a product sold by weight and one sold
    // by the unit (no thousandfold for units: the label says what to charge).
    e.codigo = codigo;
    e.etiqueta = true;
    e.valor_etiqueta = double(centavos) / 100.0;
    // With 01250 on the label and a price of 25,00, the amount is 12,50 and the quantity 0.5.
    e.quantidade = e.valor_etiqueta / preco;
    e.inserir_diretamente = true;
  }
  return e;
}

// Finds a product by its mat_004 code within the company. Status 3 is fetched along with 4 so that
// an inactive product gets its own message; a product in another status is reported as not found.
// The recusa text is written only when the result is empty.
std::optional<TProdutoPDV> TRegrasPDV::BuscaProduto(const QString& codigo, QString& recusa) const {
  TQuery q(conexao_);
  AbreSQL(q,
          QStringLiteral("select m.mat_001, m.mat_004, m.mat_003, coalesce(u.uni_003, ''), m.mat_008,"
                         " m.sit_001 as id_situacao, coalesce(m.cat_001, 0), m.b_peso_balanca,"
                         " m.b_venda_tamanho, m.b_exige_alterar_preco_venda, coalesce(m.tamanho_padrao, ''),"
                         " coalesce(m.tara_balanca, 0)"
                         " from materiais m left join unidades u on u.uni_001 = m.uni_001 and u.emp_001 = m.emp_001"
                         " where m.emp_001 = :emp and m.mat_004 = :codigo and m.sit_001 in (3, 4)"
                         " order by m.mat_001 limit 1"),
          {empresa_, codigo});
  if (q.Eof()) {
    recusa = QStringLiteral("Produto não encontrado!");
    return std::nullopt;
  }
  TProdutoPDV p;
  p.id_material = q.Fields(0).AsInteger();
  p.codigo = q.Fields(1).AsString();
  p.nome = q.Fields(2).AsString();
  p.unidade = q.Fields(3).AsString();
  p.valor_unit = q.Fields(4).AsFloat();
  p.situacao = q.Fields(5).AsInteger();
  p.id_categoria = q.Fields(6).AsInteger();
  p.peso_balanca = q.Fields(7).AsBoolean();
  p.venda_tamanho = q.Fields(8).AsBoolean();
  p.exige_alterar_preco = q.Fields(9).AsBoolean();
  p.tamanho_padrao = q.Fields(10).AsString();
  p.tara = q.Fields(11).AsFloat();
  if (p.situacao == 3) {
    recusa = QStringLiteral("Não foi possível fazer a venda desse produto, pois se encontra inativo!");
    return std::nullopt;
  }
  return p;
}

// Turns the result of LeEntrada into a product ready to sell. A refused entry passes its own
// message on, and a valid one starts with whatever message it carries, normally replaced only if
// the search fails.
std::optional<TProdutoPDV> TRegrasPDV::ProdutoDaEntrada(const TEntradaPDV& e, QString& recusa) const {
  recusa = e.mensagem;
  if (!e.valida) return std::nullopt;
  std::optional<TProdutoPDV> p = BuscaProduto(e.codigo, recusa);
  if (!p) return p;
  double preco = 0;
  // A label was priced at the register's price; the happy hour does not change
  // what the label charges.
  if (!e.etiqueta && PrecoHappyHour(QStringLiteral("P"), p->id_material, preco)) p->valor_unit = preco;
  return p;
}

double TRegrasPDV::PrecoTamanho(int id_material, const QString& tamanho, double preco) const {
  // The position in this list is used as the field index of the query below, so both must keep the
  // same order: GG is index 3 and reads valor_tam_gg. A size outside the list, including an empty
  // one, keeps the price passed in.
  static const QStringList kTamanhos = {QStringLiteral("P"), QStringLiteral("M"), QStringLiteral("G"),
                                        QStringLiteral("GG"), QStringLiteral("E")};
  const int i = kTamanhos.indexOf(tamanho);
  if (i < 0) return preco;
  TQuery q(conexao_);
  AbreSQL(q, QStringLiteral("select valor_tam_p, valor_tam_m, valor_tam_g, valor_tam_gg, valor_tam_extra"
                            " from materiais where mat_001 = :mat and emp_001 = :emp"),
          {id_material, empresa_});
  return q.Eof() ? preco : q.Fields(i).AsFloat();
}

bool TRegrasPDV::UsuarioPode(int id_usuario, const QString& coluna) const {
  static const QStringList kDireitos = {QStringLiteral("b_acesso_venda_pdv"), QStringLiteral("b_cancelamento_pdv"),
                                        QStringLiteral("b_alteracao_precou_venda")};
  // A column name can't be a bound parameter and is placed into the SQL text, so only the names
  // listed above are accepted. A new right must be added to the list, or the answer is false for
  // everybody.
  if (!kDireitos.contains(coluna)) return false;
  TQuery q(conexao_);
  AbreSQL(q, QStringLiteral("select coalesce(%1, false) from usuarios where usu_001 = :usu").arg(coluna), {id_usuario});
  return !q.Eof() && q.Fields(0).AsBoolean();
}

// The tax number and name are stored even without a registered customer; in that case cli_001
// becomes null, which ClienteAtual reads back as 0.
void TRegrasPDV::DefineCliente(int id_cliente, const QString& cpf, const QString& nome) {
  Executa(QStringLiteral("update venda set cli_001 = :cli, cpf_cliente = :cpf, nome_cliente = :nome"
                         " where ven_001 = :venda and emp_001 = :emp"),
          {id_cliente > 0 ? QVariant(id_cliente) : QVariant(), cpf, nome, id_venda_, empresa_});
}

void TRegrasPDV::ClienteAtual(int& id_cliente, QString& cpf, QString& nome) const {
  TQuery q(conexao_);
  AbreSQL(q, QStringLiteral("select coalesce(cli_001, 0), coalesce(cpf_cliente, ''), coalesce(nome_cliente, '')"
                            " from venda where ven_001 = :venda and emp_001 = :emp"),
          {id_venda_, empresa_});
  id_cliente = q.Eof() ? 0 : q.Fields(0).AsInteger();
  cpf = q.Eof() ? QString() : q.Fields(1).AsString();
  nome = q.Eof() ? QString() : q.Fields(2).AsString();
}

// Opens an empty sale of type 'P' in status 0 under this terminal's name, the combination
// RetomaPendente searches for. Customer, user, cash session and seller are stored as null when
// their number is not positive.
int TRegrasPDV::NovoRegistro(int id_cliente, int id_vendedor) {
  TransacaoBanco t(conexao_);
  // The number is drawn inside the same transaction as the insert, so both belong to one unit of
  // work.
  const int id = ProximoNumero({QStringLiteral("venda"), QStringLiteral("ven_001"), QStringLiteral("emp_001"), {}},
                               empresa_, conexao_);
  Executa(QStringLiteral(
              "insert into venda (ven_001, ven_029, ven_004, emp_001, ven_002, cli_001, sit_001, ven_023,"
              " b_taxa_entrega, usu_001_1, dat_001_1, ven_009, ven_024, ven_008, id_caixa_abertura, ven_027,"
              " cpf_cliente, terminal_abertura, nome_cliente, id_vendedor, id_orcamento)"
              " values (:id, :id, localtimestamp, :emp, 0, :cli, 0, 'N', false, :usu, localtimestamp, 0, 'P', 0,"
              " :caixa, null, null, :terminal, null, :vendedor, null)"),
          {id, empresa_, id_cliente > 0 ? QVariant(id_cliente) : QVariant(),
           usuario_ > 0 ? QVariant(usuario_) : QVariant(), SessaoAtual.iIDCaixa > 0 ? QVariant(SessaoAtual.iIDCaixa) : QVariant(), terminal_,
           id_vendedor >= 1 ? QVariant(id_vendedor) : QVariant()});
  t.Commit();
  // Set after the commit, so the object doesn't point to a sale that was not stored.
  id_venda_ = id;
  return id;
}

// Returns the refusal text, or an empty string once the line is stored. It writes to the current
// sale, so id_venda_ must already be set. It opens no transaction of its own, which lets Importa
// add many lines and undo them together.
QString TRegrasPDV::InsereVendaItem(int id_material, double qtde, double valor_unit, double valor_total,
                                    const QString& tamanho, bool venda_tamanho, double valor_desconto) {
  if (qtde < 0.001 || qtde > 999999) return QStringLiteral("Quantidade inválida!");
  if (valor_unit <= 0 || valor_unit > 99999999) return QStringLiteral("Valor unitário inválido!");
  double desconto = valor_desconto;
  double total = ArredondaDinheiro(valor_total);
  double promocao = 0;
  int tipo = 0;
  // The promotion is looked up for imported lines too, as they also come through here. The total
  // is rounded to cents before this step, and the insert stores the discount and total as they
  // stand after it.
  if (DescontoPromocao(venda_tamanho, tamanho, QStringLiteral("P"), id_material, promocao, tipo))
    CalculaDescontoItem(tipo, desconto, total, promocao, qtde, valor_unit, 0);
  // The next ite_001 is the highest one in the sale plus 1, or 1 for the first line. Cancelled
  // lines that are still stored count as well, so their numbers are not given out again. Status 4
  // makes the new line count in Linhas and Total.
  Executa(QStringLiteral(
              "insert into vendaitem (emp_001, ven_001, mat_001, ite_002, ite_003, ite_005, ite_001, ite_012,"
              " sit_001, ite_011, ite_008, tamanho, b_venda_tamanho, desconto)"
              " values (:emp, :venda, :mat, :qtde, :unit, :total,"
              " (select coalesce(max(ite_001), 0) + 1 from vendaitem where emp_001 = :emp and ven_001 = :venda),"
              " 'N', 4, 'N', 'N', :tamanho, :por_tamanho, :desconto)"),
          {empresa_, id_venda_, id_material, qtde, valor_unit, total,
           tamanho.isEmpty() ? QVariant() : QVariant(tamanho), venda_tamanho, desconto});
  return {};
}

std::vector<TLinhaPDV> TRegrasPDV::Linhas() const {
  std::vector<TLinhaPDV> linhas;
  TQuery q(conexao_);
  AbreSQL(q, kPdvLinhasSql, {empresa_, id_venda_});
  for (; !q.Eof(); q.Next()) {
    TLinhaPDV l;
    l.ordem_item = q.Fields(0).AsInteger();
    l.ite_001 = q.Fields(1).AsInteger();
    l.descricao_item = q.Fields(2).AsString();
    l.qtdevenda = q.Fields(3).AsFloat();
    l.vlrvenda = q.Fields(4).AsFloat();
    l.valor_total = q.Fields(5).AsFloat();
    linhas.push_back(l);
  }
  return linhas;
}

double TRegrasPDV::Total() const {
  TQuery q(conexao_);
  AbreSQL(q, QStringLiteral("select coalesce(sum(ite_005), 0) from vendaitem"
                            " where emp_001 = :emp and ven_001 = :venda and sit_001 not in (0, 1, 2, 3)"),
          {empresa_, id_venda_});
  // No test for an empty result is needed: an aggregate without grouping returns one row, and
  // coalesce makes it 0 for a sale without lines.
  return ArredondaDinheiro(q.Fields(0).AsFloat());
}

// Looks for lines in whatever status, unlike Total. A sale whose lines were all cancelled
// therefore still has items, and CancelaVenda inactivates it instead of deleting it.
bool TRegrasPDV::TemItens() const {
  return ExisteRegistro(conexao_, QStringLiteral("vendaitem"), {QStringLiteral("ven_001"), QStringLiteral("emp_001")},
                        {id_venda_, empresa_});
}

// Status 21 puts the sale in the list of VendasEmEspera, from which Retoma can take it at another
// station. Clearing id_venda_ leaves this station without a sale until a new one is opened or
// resumed.
void TRegrasPDV::Segura() {
  Executa(QStringLiteral("update venda set sit_001=21 where ven_001=:ven_001 and emp_001=:emp_001"),
          {id_venda_, empresa_});
  id_venda_ = 0;
}

std::vector<TVendaEsperaPDV> TRegrasPDV::VendasEmEspera() const {
  std::vector<TVendaEsperaPDV> v;
  TQuery q(conexao_);
  AbreSQL(q, QStringLiteral("select ven_001, emp_001, coalesce(terminal_abertura, ''),"
                            " fn_total_itens_venda(ven_001, emp_001) from venda"
                            " where emp_001 = :emp and ven_024 = 'P' and sit_001 = 21 order by ven_001"),
          {empresa_});
  for (; !q.Eof(); q.Next())
    v.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsInteger(), q.Fields(2).AsString(),
                 q.Fields(3).AsFloat()});
  return v;
}

// Moves a held sale from status 21 back to 0 and makes it the current one. An empty current sale
// is deleted in the same transaction; one with lines blocks the resume, so it has to be held or
// finished first.
bool TRegrasPDV::Retoma(int id_venda, QString& recusa) {
  TransacaoBanco t(conexao_);
  // Taking the held sale is conditional on its still being held, so two
  // stations resuming it at once cannot both ring it up.
  const int n = Executa(QStringLiteral("update venda set sit_001 = 0 where ven_001 = :venda and emp_001 = :emp"
                                       " and ven_024 = 'P' and sit_001 = 21"),
                        {id_venda, empresa_});
  // Zero changed rows means the sale is no longer waiting, for instance because another station's
  // update came first.
  if (n != 1) {
    recusa = QStringLiteral("Esta venda já foi retomada em outra estação!");
    return false;
  }
  if (id_venda_ > 0 && id_venda_ != id_venda) {
    if (TemItens()) {
      recusa = QStringLiteral("A venda atual possui itens!");
      return false;  // the guard rolls the resume back
    }
    Executa(QStringLiteral("delete from venda where ven_001=:venda and emp_001=:emp"), {id_venda_, empresa_});
  }
  t.Commit();
  // Changed only after the commit, so a refused resume leaves the station on the sale it had.
  id_venda_ = id_venda;
  return true;
}

// Picks up a sale this terminal left in status 0, such as after a restart, taking the lowest
// number if there are several. Sales on hold are in status 21 and are not touched.
bool TRegrasPDV::RetomaPendente() {
  TQuery q(conexao_);
  AbreSQL(q, QStringLiteral("select ven_001 from venda where emp_001 = :emp and ven_024 = 'P' and sit_001 = 0"
                            " and terminal_abertura = :terminal order by ven_001 limit 1"),
          {empresa_, terminal_});
  if (q.Eof()) return false;
  id_venda_ = q.Fields(0).AsInteger();
  return true;
}

// Copies the lines of an open tab ('C') or table into the current sale and records the link. An
// empty result is returned after an import and also when no open sale has that number; a text is a
// refusal.
QString TRegrasPDV::Importa(const QString& tipo, int numero) {
  TQuery q(conexao_);
  AbreSQL(q, kPdvVendaAbertaSql, {empresa_, tipo, numero});
  if (q.Eof()) return {};
  const int origem = q.Fields(0).AsInteger();
  q.Close();
  // This comes before the transaction below because NovoRegistro opens and commits its own. The
  // new sale therefore remains, empty, if the import is then refused.
  if (id_venda_ <= 0) NovoRegistro();
  TransacaoBanco t(conexao_);
  // The link first: a tab already taken by another PDV sale is refused before
  // anything is copied.
  TQuery lig(conexao_);
  // The row lock keeps an existing link from being changed or removed until this transaction ends.
  AbreSQL(lig, QStringLiteral("select id_venda_pdv from venda_pdv_importada where id_empresa = :emp"
                              " and id_venda_importada = :origem for update"),
          {empresa_, origem});
  if (!lig.Eof())
    return lig.Fields(0).AsInteger() == id_venda_
               ? QStringLiteral("Esta venda já foi importada para a venda atual!")
               : QStringLiteral("Esta venda já foi importada em outra venda do PDV!");
  lig.Close();
  // The tab as it is taken over, under its lock: a closing or change at another
  // station either came first (and the tab is refused) or waits.
  QString recusa;
  if (!TravaVendaParaEscrita(conexao_, empresa_, origem, {SituacaoVenda::Aberta, SituacaoVenda::PreFechada}, &recusa))
    return recusa;
  // The signature of the tab's items is taken after the lock, so it describes the same lines that
  // are copied below.
  Executa(QStringLiteral("insert into venda_pdv_importada (id_empresa, id_venda_pdv, id_venda_importada,"
                         " numero, tipo, itens_importados) values (:emp, :pdv, :origem, :numero, :tipo, :itens)"),
          {empresa_, id_venda_, origem, numero, tipo, AssinaturaItensVenda(conexao_, empresa_, {origem})});
  TQuery linhas(conexao_);
  AbreSQL(linhas, QStringLiteral("select mat_001, ite_002, ite_003, ite_005,"
                                 " case when b_venda_tamanho then coalesce(tamanho, '') else '' end, b_venda_tamanho"
                                 " from vendaitem where emp_001 = :emp and ven_001 = :origem"
                                 " and sit_001 not in (0, 1, 2, 3) order by ite_001"),
          {empresa_, origem});
  // Only lines that are not cancelled are copied, with their stored quantity, price and total, and
  // they receive new item numbers in this sale. The tab's own lines stay as they are.
  for (; !linhas.Eof(); linhas.Next()) {
    const QString recusa =
        InsereVendaItem(linhas.Fields(0).AsInteger(), linhas.Fields(1).AsFloat(), linhas.Fields(2).AsFloat(),
                        linhas.Fields(3).AsFloat(), linhas.Fields(4).AsString(), linhas.Fields(5).AsBoolean(), 0);
    if (!recusa.isEmpty()) return recusa;  // nothing of this tab stays
  }
  // Link and lines become visible together; the returns above leave without a commit and so undo
  // both.
  t.Commit();
  return {};
}

std::vector<TVendaImportadaPDV> TRegrasPDV::Importadas() const {
  std::vector<TVendaImportadaPDV> v;
  // Without a current sale there can be no links, so the query is skipped.
  if (id_venda_ <= 0) return v;
  TQuery q(conexao_);
  AbreSQL(q, QStringLiteral("select numero, id_venda_importada from venda_pdv_importada"
                            " where id_empresa = :emp and id_venda_pdv = :pdv order by data_importacao, id_venda_importada"),
          {empresa_, id_venda_});
  for (; !q.Eof(); q.Next()) v.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsInteger()});
  return v;
}

// Collects the current sale and its imported tabs for the closing. If one of the tabs has left
// statuses 8 and 21, the closing is refused, naming the lowest such number, since that tab was
// settled elsewhere and would be charged twice.
std::optional<TVendaFechamentoPDV> TRegrasPDV::DadosFechamento(QString& recusa) const {
  TQuery q(conexao_);
  AbreSQL(q, QStringLiteral("select i.numero from venda_pdv_importada i join venda v"
                            " on v.emp_001 = i.id_empresa and v.ven_001 = i.id_venda_importada"
                            " where i.id_empresa = :emp and i.id_venda_pdv = :pdv and v.sit_001 not in (8, 21)"
                            " order by i.numero limit 1"),
          {empresa_, id_venda_});
  if (!q.Eof()) {
    recusa = QStringLiteral("A comanda/mesa %1 importada nesta venda já foi encerrada em outra estação!")
                 .arg(q.Fields(0).AsInteger());
    return std::nullopt;
  }
  TVendaFechamentoPDV d;
  d.id_venda = id_venda_;
  for (const TVendaImportadaPDV& i : Importadas()) d.vendas_importadas.push_back(i.venda);
  return d;
}

// Called once the sale is closed; it only lets go of the number and writes nothing to the
// database.
void TRegrasPDV::Fechada() { id_venda_ = 0; }

// True means the station no longer has a current sale, including when there was none to begin
// with. A sale without lines is deleted, and one with lines is inactivated so that its record
// remains.
bool TRegrasPDV::CancelaVenda(int id_usuario) {
  if (id_venda_ <= 0) return true;
  if (!TemItens()) {
    Executa(QStringLiteral("delete from venda where ven_001=:id_venda and emp_001=:emp"), {id_venda_, empresa_});
    id_venda_ = 0;
    return true;
  }
  TRotinasCaixa caixa(conexao_, empresa_, id_usuario);
  // On failure id_venda_ and the links are kept, so the sale stays current and its tabs remain
  // tied to it.
  if (!caixa.InativaVenda(id_venda_, id_usuario, QStringLiteral("CANCELAMENTO PDV"), true, true, true))
    return false;
  // The tabs go back to their map untouched: only the link goes.
  Executa(QStringLiteral("delete from venda_pdv_importada where id_empresa = :emp and id_venda_pdv = :pdv"),
          {empresa_, id_venda_});
  id_venda_ = 0;
  return true;
}

TPosicaoPDV EscalaPosicao(const TPosicaoPDV& g, int largura_criacao, int altura_criacao, int largura_atual,
                          int altura_atual) {
  // A design size of zero or less would make the factors meaningless or divide by zero, so the
  // position is returned unchanged.
  if (largura_criacao <= 0 || altura_criacao <= 0) return g;
  const double rx = double(largura_atual) / largura_criacao;
  const double ry = double(altura_atual) / altura_criacao;
  TPosicaoPDV p;
  p.left = int(ArredondarMeioPar(g.left * rx, 0));
  p.width = int(ArredondarMeioPar(g.width * rx, 0));
  p.top = int(ArredondarMeioPar(g.top * ry, 0));
  p.height = int(ArredondarMeioPar(g.height * ry, 0));
  return p;
}
