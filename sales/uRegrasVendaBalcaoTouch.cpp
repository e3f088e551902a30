/*
 * Runs the touch counter screen on top of the counter rules: category and product tiles, the
 * numeric keypad, optionals, line cancellation and closing. A category or typed code fills
 * Produtos, and a touched tile or the first match of a code is copied into Produto, the pending
 * line the base class works on. From there the base's insertion calls back through the overrides,
 * CompletaLinha to add the optionals to the line and AposInsercao to empty the screen for the next
 * product. The keypad, paging and brand helpers are free functions that hold no state.
 */
#include "uRegrasVendaBalcaoTouch.h"

#include <algorithm>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "VURuBAL.h"
#include "uControleMesaFechamento.h"
#include "uEncerramentoVenda.h"
#include "uFormatoBR.h"
#include "uJanelaFechamento.h"
#include "uLogin.h"
#include "uMenu.h"
#include "uMenuServicos.h"
#include "uServicosFechamento.h"

namespace {

// The table rows are filled by position, so the field order must match them. codigo has to be
// upper case, because the lookup upper-cases the caption before comparing.
struct TMarcaTouch {
  const char* codigo;
  const char* info1;
  const char* info2;
  const char* site;
  const char* caption;
};
// The brands the touch stations are sold under besides the program's own.
constexpr TMarcaTouch kTouchMarcas[] = {
    {"PELVARO", "Pelvaro Automação - (21) 3200-1000", "Sistema distribuído por Pelvaro Automação\r\n(21) 3200-1000",
     "Pelvaro Automação", ""},
    {"SARNEL", "Sarnel Soluções - (31) 3300-2000", "Sistema distribuído por Sarnel Soluções\r\n(31) 3300-2000",
     "Sarnel Soluções", "Sarnel Balcão Touch"},
};

}  // namespace

// The start is clamped first because the selection's limit depends on it. A separator is never
// inserted: it only moves the caret past the existing one, and is refused when there is none or
// the caret is already beyond it. With a comma as separator and "12,34", caret 1 and nothing
// selected, key 5 gives "152,34" with caret 2; with one character selected it gives "15". The
// separator key there gives caret 3.
std::optional<TTeclaNumerica> AplicaTeclaNumerica(const QString& texto, int inicio, int tamanho, QChar tecla) {
  inicio = std::clamp(inicio, 0, int(texto.size()));
  tamanho = std::clamp(tamanho, 0, int(texto.size()) - inicio);
  if (tecla == TFormatoBR::SeparadorDecimal || tecla == QLatin1Char('.')) {
    const qsizetype virgula = texto.indexOf(TFormatoBR::SeparadorDecimal);
    if (virgula < 0 || inicio > virgula) return std::nullopt;
    return TTeclaNumerica{texto, int(virgula) + 1};
  }
  if (!tecla.isDigit()) return std::nullopt;
  // What follows the caret stays only when nothing was selected: a selection is
  // typed over together with the rest of the text.
  QString novo = texto.left(inicio) + tecla;
  if (tamanho == 0) novo += texto.mid(inicio);
  return TTeclaNumerica{novo, inicio + 1};
}

// Stops at either end instead of wrapping: from tile 3 of 5 (index 2), a step of 3 gives 4, and a
// step of -3 gives 0. An empty list gives -1, the same "no tile" value ProdutoAtual uses.
int PaginaTiles(int atual, int total, int passo) {
  if (total <= 0) return -1;
  return std::clamp(atual + passo, 0, total - 1);
}

std::optional<TTextosMarcaTouch> TextosMarcaTouch(const QString& caption_janela) {
  const QString codigo = caption_janela.trimmed().toUpper();
  for (const TMarcaTouch& m : kTouchMarcas)
    if (codigo == QLatin1String(m.codigo))
      return TTextosMarcaTouch{QString::fromUtf8(m.info1), QString::fromUtf8(m.info2), QString::fromUtf8(m.site),
                               QString::fromUtf8(m.caption)};
  // The program's own brand has its texts with the login's.
  if (codigo == QLatin1String("QUORVI"))
    if (const TMarca* m = MarcaDoIdentificador(codigo))
      return TTextosMarcaTouch{QString::fromUtf8(m->InfoDevSistema1), QString::fromUtf8(m->InfoDevSistema2),
                               QString::fromUtf8(m->SiteDevSistema), QString()};
  return std::nullopt;
}

// ---- the screen's rules

TRegrasVendaBalcaoTouch::TRegrasVendaBalcaoTouch(QSqlDatabase conexao, TServicosMenu& servicos,
                                                 std::optional<TConfigVendaBalcao> config)
    : TRegrasVendaBalcao(std::move(conexao), servicos, std::move(config)) {
  // Set after the base constructor, so it replaces the closing dialog installed there. Dono is
  // read when the dialog opens, so an owner assigned after construction still counts. Only a Tag
  // of 1 reports the sale as closed.
  FechaVenda = [this](int id_venda) {
    TfrmControleMesaFechamento f(Dono, id_venda, true, &Servicos);
    if (!f.Valida()) return false;
    ExecutaModal(f);
    return f.Tag == 1;
  };
  if (Config.bModoTouch) CarregaCategorias();
}

// The inner join leaves out categories without a matching product. Those with the most products
// come first, and ties go by name. The fields are read by position, so the select list and the
// push_back must change together.
void TRegrasVendaBalcaoTouch::CarregaCategorias() {
  Categorias.clear();
  TQuery q(Conexao);
  AbreSQL(q,
          QStringLiteral("select c.cat_001, c.cat_002, c.b_exibir_icone, coalesce(c.arquivo_img, ''), count(*)"
                         " from categoria c join materiais m on m.emp_001 = c.emp_001 and m.cat_001 = c.cat_001"
                         "  and m.sit_001 = 4"
                         " where c.emp_001 = :emp and c.sit_001 = 4"
                         " group by c.cat_001, c.cat_002, c.b_exibir_icone, c.arquivo_img"
                         " order by count(*) desc, c.cat_002"),
          {SessaoAtual.iEmp});
  for (; !q.Eof(); q.Next())
    Categorias.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsBoolean(),
                          q.Fields(3).AsString(), q.Fields(4).AsInteger()});
}

// condicao is appended as SQL text and must carry exactly one parameter, for valor, plus any
// ordering. The values are bound in order: the sale (0 when none is open), then the company, then
// valor.
void TRegrasVendaBalcaoTouch::CarregaProdutos(const QString& condicao, const QVariant& valor) {
  Produtos.clear();
  ProdutoAtual = -1;
  TQuery q(Conexao);
  AbreSQL(q, CamposBusca() + QStringLiteral(" where m.emp_001 = :emp and m.sit_001 = 4") + condicao,
          {Venda ? Venda->id_venda : 0, SessaoAtual.iEmp, valor});
  for (; !q.Eof(); q.Next()) {
    TProdutoBalcao p = LeProduto(q);
    // The tile's price: its default size's when sold by size.
    if (p.b_venda_tamanho)
      if (const auto t = p.Tamanho(p.tamanho_padrao)) p.valor_unit = t->second;
    Produtos.push_back(std::move(p));
  }
  if (!Produtos.empty()) ProdutoAtual = 0;
}

void TRegrasVendaBalcaoTouch::CarregaCategoria(int id_categoria) {
  CarregaProdutos(QStringLiteral(" and m.cat_001 = :id_categoria order by m.mat_003"), id_categoria);
}

void TRegrasVendaBalcaoTouch::CarregaCodigo(const QString& cod_ref) {
  CarregaProdutos(QStringLiteral(" and m.mat_004 = :cod_ref order by m.mat_001"), cod_ref);
}

void TRegrasVendaBalcaoTouch::FechaProdutos() {
  Produtos.clear();
  ProdutoAtual = -1;
}

// When several products share the code, the one with the lowest mat_001 becomes pending, since
// CarregaCodigo orders by it.
bool TRegrasVendaBalcaoTouch::AbreBusca(const QString& codigo, bool) {
  // The tiles show the product found; neither the size picker nor the scale
  // runs for a typed code.
  CarregaCodigo(codigo);
  if (Produtos.empty()) {
    MostraInformacao(QStringLiteral("Produto não encontrado!"));
    return false;
  }
  Produto = Produtos.front();
  ValorUnitarioHabilitado = PrecoEditavel() || Produto->b_exige_alterar_preco_venda;
  QuantidadeHabilitada = true;
  return true;
}

TCampoBalcao TRegrasVendaBalcaoTouch::FocoAposBusca() const {
  return ValorUnitarioHabilitado ? TCampoBalcao::Preco : TCampoBalcao::Quantidade;
}

bool TRegrasVendaBalcaoTouch::TocaProduto(int indice, bool& inserir_diretamente) {
  inserir_diretamente = false;
  if (indice < 0 || indice >= int(Produtos.size())) return false;
  ProdutoAtual = indice;
  // A copy, so the touched product does not depend on what opening a sale or closing the previous
  // lookup does to the tiles.
  const TProdutoBalcao tocado = Produtos[size_t(indice)];
  if (!Editando() && !NovoRegistro()) return false;
  // Comes after the sale is assured, so a refused new sale leaves the earlier pending product in
  // place.
  FechaBusca();
  Produto = tocado;
  ValorUnitarioHabilitado = PrecoEditavel() || Produto->b_exige_alterar_preco_venda;
  Produto->quantidade = 1;
  QuantidadeHabilitada = true;
  try {
    AplicaPrecos();
    // Here the size's price replaces a happy-hour or picked one.
    if (Produto->b_venda_tamanho) EscolheTamanho();
    if (Produto->b_peso_balanca) {
      if (Config.bUtilizaBalanca && Balanca) {
        LeBalanca();
        // Produto is tested again because the reading may leave nothing pending. Without a
        // positive weight the touch is undone and the note dropped.
        if (!Produto || Produto->quantidade <= 0) {
          observacao_item.clear();
          FechaBusca();
          return false;
        }
      } else {
        // Without a scale the weight is asked for. If that is cancelled, or PesoManual is not set,
        // the product stays pending with quantity 1 and is not inserted directly.
        double quantidade = 0;
        if (PesoManual && PesoManual(Produto->id_material, quantidade)) {
          Produto->quantidade = quantidade;
          inserir_diretamente = true;
        }
      }
    }
  } catch (const EAbort&) {
    // An abort in the price, size or weight steps must not leave a half-prepared product pending;
    // it is then passed on to the caller.
    FechaBusca();
    throw;
  }
  b_flag_busca_valida = true;
  return true;
}

double TRegrasVendaBalcaoTouch::TotalOpcionais() const {
  double t = 0;
  for (const TOpcionalVenda& o : cdsOpcionais) t += o.valor;
  return t;
}

double TRegrasVendaBalcaoTouch::TotalLinhaPendente() const {
  if (!Produto) return 0;
  return Produto->quantidade * Produto->valor_unit + Produto->quantidade * TotalOpcionais();
}

void TRegrasVendaBalcaoTouch::CompletaLinha(TNovaLinhaVenda& linha) const {
  linha.acrescimo = linha.quantidade * TotalOpcionais();
  linha.opcionais.clear();
  for (const TOpcionalVenda& o : cdsOpcionais) linha.opcionais.push_back(o.id_opcional);
}

// Optionals and note belong to one line; if they were kept, the next product would inherit them.
void TRegrasVendaBalcaoTouch::AposInsercao() {
  cdsOpcionais.clear();
  observacao_item.clear();
  // The tiles stay empty until a category is touched or a code typed.
  FechaProdutos();
}

// Not being empty, it spares the operator the justification prompt when a sale is cancelled.
QString TRegrasVendaBalcaoTouch::JustificativaCancelamento() const {
  return QStringLiteral("Cancelamento - Balcão Touch");
}

// The total is refreshed even when the user declines or the password is refused. True means at
// least one line was really cancelled; for a fractional item the whole composition goes, hence the
// different question.
bool TRegrasVendaBalcaoTouch::CancelaLinha(int nro_item) {
  if (!Venda) return false;
  const int id = Venda->id_venda;
  const QString pergunta =
      Dados.ItemFracionado(id, nro_item) > 0
          ? QStringLiteral("Este item faz parte de uma composição (item fracionado), todos os itens serão removidos. "
                           "Deseja continuar?")
          : QStringLiteral("Deseja exluir o registro?");
  bool cancelada = false;
  if (PerguntaSimNao(pergunta, kTituloAtencao, IconeMensagem::Pergunta, BotaoPadrao::Nao)) {
    int usuario = SessaoAtual.iUsuario;
    bool autorizado = true;
    if (Config.bExigeSenhaCancelamentoItens)
      autorizado = Servicos.ConfirmacaoSenha(QStringLiteral("b_cancelamento_balcao"), usuario, Dono);
    if (autorizado)
      cancelada = Dados.CancelaLinha(id, nro_item, usuario, QStringLiteral("Cancelamento item  - Balcão Touch")) > 0;
  }
  AtualizaTotalVenda();
  return cancelada;
}

bool TRegrasVendaBalcaoTouch::FecharVendaTouch() {
  if (!Venda) return false;
  if (Dados.QuantidadeItens(Venda->id_venda) == 0) {
    MostraInformacao(QStringLiteral("Esta venda não possui itens!"));
    return false;
  }
  if (!FecharVenda()) return false;
  // Reached only once the sale has closed, so backing out of the closing keeps the tiles on
  // screen.
  FechaProdutos();
  return true;
}

void TRegrasVendaBalcaoTouch::EmiteCFeUltimaVenda() { EmiteSATUltimaVendaEstacao(Conexao); }
