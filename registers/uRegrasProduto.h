#pragma once
// The rules of the product register apart from any widget: the price composed of
// cost, recipe cost and margin (and the margin that a typed price gives), the
// reference-code look-up, the save checks in the order the register runs them,
// and the sizes, weekday promotion and happy hour with the values each discount
// kind and size clears and the checks that refuse a save.
//
// Money and margins stay unrounded while typed (the edits show two decimals);
// the database keeps the cents.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <array>
#include <optional>

// The columns of materiais the register reads and writes back (mtp_001 among
// them, which every product of the register gets as 1).
QStringList ColunasProduto();

// ---- price composition

struct TPrecoProduto {
  double custo = 0;            // mat_012
  double custoComposicao = 0;  // mat_006
  double margem = 0;           // mat_018, percent over cost plus recipe cost
  std::optional<double> venda; // mat_008; none while the field is empty
};

// The price from the margin over cost plus recipe cost. The price changes only
// when that base and the margin are both above 0: a margin or a recipe edited
// before the cost is known never wipes a price already typed. True when it changed.
bool PrecoPelaMargem(TPrecoProduto& p);
// The margin a typed price gives over cost plus recipe cost; unchanged without a
// base above 0 or without a price. True when it changed.
bool MargemPeloPreco(TPrecoProduto& p);

// ---- reference code and save checks

struct TProdutoCodigo {
  int id = 0;
  QString descricao;
};

// Another product of the company with the code (`idProprio` excluded; 0 for none).
std::optional<TProdutoCodigo> ProdutoComCodigo(QSqlDatabase conexao, int empresa,
                                               const QString& codigo, int idProprio);
// "Este código já foi cadastrado para o produto: " + line break + id - name.
QString MensagemCodigoCadastrado(const TProdutoCodigo& p);

enum class CampoProduto { Codigo, Descricao, CodigoAlternativo, Venda, Categoria, Unidade, Setor };

struct TRecusaProduto {
  QString mensagem;
  CampoProduto campo;
};

struct TDadosProduto {
  int empresa = 0;
  int id = 0;            // mat_001
  QVariant codigo;       // mat_004
  QVariant descricao;    // mat_003
  QVariant codigoAlt;    // mat_002
  QVariant venda;        // mat_008
  QVariant categoria;    // cat_001
  QVariant unidade;      // uni_001
  QVariant setor;        // id_setor
  bool vendaTamanho = false;
  std::array<double, 5> precoTamanho{};  // P, M, G, GG, extra
};

// The checks before the product row is written, in order; the first refusal wins.
// A product that would be sold for nothing (price 0, and no size price above 0
// when sold by size) is refused like a missing price.
std::optional<TRecusaProduto> VerificaSalvarProduto(QSqlDatabase conexao, const TDadosProduto& d);

// ---- sizes, promotion and happy hour

// Size codes in their order, as stored in tamanho_padrao and as column suffixes.
inline constexpr const char* kTamanhos[5] = {"P", "M", "G", "GG", "E"};
inline constexpr const char* kColunasTamanho[5] = {"p", "m", "g", "gg", "extra"};
// Weekdays Monday to Sunday: column suffixes and the names of the messages.
inline constexpr const char* kColunasDia[7] = {"seg", "ter", "qua", "qui", "sex", "sab", "dom"};
// Sale types in the order of the boxes.
inline constexpr const char* kColunasTipoVenda[5] = {"mesa", "delivery", "comanda", "balcao", "pdv"};
QString NomeDiaPromocao(int dia);  // "segunda" ... "domingo"
// The index of a size code (0 to 4), -1 for any other.
int IndiceTamanho(const QString& codigo);

struct TPromocao {
  std::optional<int> id;  // id_promocao; none before the first save
  std::array<bool, 7> dias{};
  std::array<bool, 5> tipos{};
  QVariant tipoDesconto;  // 0 percent, 1 value; may be null
  std::array<double, 7> padrao{};                 // desconto_<dia>_padrao
  std::array<std::array<double, 5>, 7> tamanho{}; // desconto_<dia>_tam_<tamanho>
};

struct THappyHour {
  bool ativar = false;
  std::array<bool, 7> dias{};
  std::array<bool, 5> tipos{};
  QTime inicial, final;
  double valor = 0;
};

struct TTamanhosProduto {
  bool vendaTamanho = false;
  std::array<double, 5> preco{};
};

enum class PaginaPromocao { DadosCadastrais, Promocao };
enum class CampoPromocao { Nenhum, HoraFinal, ValorHappyHour, ValorPromocao };

struct TRecusaPromocao {
  QString mensagem;
  PaginaPromocao pagina;
  CampoPromocao campo = CampoPromocao::Nenhum;
  int dia = -1;      // of a promotion value: weekday 0 Monday .. 6 Sunday
  int tamanho = -1;  // of a promotion value: size 0 .. 4, -1 the single price
};

// The happy-hour checks, the clearing of values the kind of sale does not use, and
// the promotion checks, in order. Values are cleared on the way, also when a later
// check refuses the save.
std::optional<TRecusaPromocao> VerificaPromocaoProduto(THappyHour& hh, TTamanhosProduto& t,
                                                       TPromocao& p, double precoVenda);

TPromocao LePromocao(QSqlDatabase conexao, int empresa, int idMaterial);
// Inserts the product's promotion or updates it as a whole.
void GravaPromocao(QSqlDatabase conexao, int empresa, int idMaterial, TPromocao& p);

// The company's size names (P, M, G, GG, extra); none without a row.
std::optional<std::array<QString, 5>> LeNomesTamanho(QSqlDatabase conexao, int empresa);
void GravaNomesTamanho(QSqlDatabase conexao, int empresa, const std::array<QString, 5>& nomes);
