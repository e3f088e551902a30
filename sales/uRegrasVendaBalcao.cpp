/*
 * Runs the counter sale from the typed code to the closed sale, keeping the open sale (Venda), its
 * lines (Itens) and one pending product (Produto) in memory. ValidaInsercaoProduto opens a sale if
 * needed and fills Produto; InsereItemPendente then writes it as a line through Dados, updates the
 * total and reloads. Dialogs are reached through replaceable function members, so the rules do not
 * build windows in the middle of a step. Status and totals live in the database, and the copies in
 * memory are read again after a change.
 */
#include "uRegrasVendaBalcao.h"

#include <QDate>
#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "VURuBAL.h"
#include "VURuDevice.h"
#include "uBalancaVenda.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uFuncoes.h"
#include "uFuncoesCaixa.h"
#include "uFuncoesPromocao.h"
#include "uMenu.h"
#include "uMenuServicos.h"
#include "uPDVCliente.h"
#include "uPDVFechamento.h"
#include "uPesquisavendabalcao.h"
#include "uVendaItemFracionado.h"
#include "uVendaSelecao.h"

namespace {

// Stays null until a window is registered through DefineJanelaAcoesItensVenda. Acoes then leaves
// the line actions disabled and AcaoItens returns false.
TAbreAcoesItensVenda balcaoAcoesItens = nullptr;
TAbreDelivery balcaoDelivery = nullptr;

// The class name of an exception, as a person reads it.
QString BalcaoNomeClasse(const std::exception& e) {
  int estado = 0;
  // The demangler allocates the name with malloc, so it is released with free, after the text has
  // been copied into the QString. If demangling fails, the raw type name is used, and free accepts
  // the null pointer.
  char* nome = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &estado);
  const QString r = QString::fromLatin1(estado == 0 && nome ? nome : typeid(e).name());
  std::free(nome);
  return r;
}

}  // namespace

void DefineJanelaAcoesItensVenda(TAbreAcoesItensVenda abre) { balcaoAcoesItens = abre; }
TAbreAcoesItensVenda JanelaAcoesItensVenda() { return balcaoAcoesItens; }
void DefineJanelaDelivery(TAbreDelivery abre) { balcaoDelivery = abre; }
TAbreDelivery JanelaDelivery() { return balcaoDelivery; }

// A logical key falls back to false and a number to 0. With the barcode width at 0,
// LeEntradaProduto treats no entry as a scale label.
TConfigVendaBalcao LeConfigVendaBalcao() {
  TConfigVendaBalcao c;
  auto l = [](const char* chave) { return LerConfigLogico(QString::fromLatin1(chave), false); };
  auto i = [](const char* chave) { return LerConfigInteiro(QString::fromLatin1(chave), 0); };
  c.bExigeSenhaCancelamentoItens = l("CKEXIGIRSENHACANCELAMENTOITENSBALCAO");
  c.bAlterarValorUnitario = l("CKALTERARVALORUNITARIOBALCAO");
  c.bPermiteDescontoItem = l("CKPERMITEDESCONTOITEMBALCAO");
  c.bSolicitarCliente = l("CKSOLICITARCLIENTEVENDABALCAO");
  c.bSelecaoPrecos = l("ckUtilizar_selecao_precos");
  c.bFracionadoMaiorValor = l("CKFACIONADOMAIORVALORBALCAO");
  c.bExigeSenhaCancelamentoVenda = l("CKEXIGIRSENHACANCELAMENTOVENDABALCAO");
  c.bUtilizaGaveta = l("CKUTILIZAGAVETA");
  c.bUtilizaBalanca = l("CKUTILIZABALANCA");
  c.iBalancaTimeout = i("EDBALANCATIMEOUT");
  c.bExigeVendedor = l("CKEXIGEVENDEDORBALCAO");
  c.iLarguraCodigoBarras = i("EDBALANCALARGURACODIGOBARRAS");
  c.iLarguraCodigoProduto = i("EDBALANCALARGURACODIGOPRODUTO");
  c.iDigitoInicial = i("EDBALANCACODIGOBARRASDIGITOINICIAL");
  c.bNaoImprimirCozinha = l("CKNAOIMPRIMIRCOZINHABALCAO");
  c.bModoTouch = l("CKBALCAOMODOTOUCH");
  c.bExibeCodProduto = l("CKEXIBECODPRODUTOBALCAOTOUCH");
  c.bOcultaObsTeclado = l("ckOcultaObsTecladoBalcaoTouch");
  return c;
}

// An unknown or empty size letter gives nothing, and EscolheTamanho then goes back to the
// product's own description and price.
std::optional<std::pair<QString, double>> TProdutoBalcao::Tamanho(const QString& t) const {
  if (t == QLatin1String("P")) return std::pair{descricao_p, valor_tam_p};
  if (t == QLatin1String("M")) return std::pair{descricao_m, valor_tam_m};
  if (t == QLatin1String("G")) return std::pair{descricao_g, valor_tam_g};
  if (t == QLatin1String("GG")) return std::pair{descricao_gg, valor_tam_gg};
  if (t == QLatin1String("E")) return std::pair{descricao_extra, valor_tam_extra};
  return std::nullopt;
}

// ---- creation

TRegrasVendaBalcao::TRegrasVendaBalcao(QSqlDatabase conexao, TServicosMenu& servicos,
                                       std::optional<TConfigVendaBalcao> config)
    : Conexao(std::move(conexao)),
      Servicos(servicos),
      Dados(Conexao, SessaoAtual.iEmp, QStringLiteral("B")),
      Terminal(NomeComputador()),
      Config(config ? *config : LeConfigVendaBalcao()) {
  // A column name cannot be a bound parameter, so it is put into the text; the callers here pass
  // literals. A user without a row has no right, as the && stops before the field is read.
  const auto direito = [this](const char* coluna) {
    TQuery q(Conexao);
    return AbreSQL(q, QStringLiteral("select %1 from usuarios where usu_001 = :usuario").arg(QLatin1String(coluna)),
                   {SessaoAtual.iUsuario}) &&
           q.Fields(0).AsBoolean();
  };
  bAlteraValorUnitarioItemUsuario = direito("b_alteracao_precou_venda");
  Servicos.VerificaPermissaoAcesso(direito("b_acesso_venda_balcao"));
  Servicos.VerificaCaixaAberto();
  DefineDialogosPadrao();
  // Picks up the sale this station left at status 0, for instance after the program was closed in
  // the middle of it. A held sale has status 21 and is not taken.
  if (const int id = Dados.VendaInacabada(Terminal)) AbreVenda(id);
  ValorUnitarioHabilitado = PrecoEditavel();
  if (Config.bUtilizaBalanca) ConfiguraBalanca();
}

TRegrasVendaBalcao::~TRegrasVendaBalcao() = default;

bool TRegrasVendaBalcao::PrecoEditavel() const { return Config.bAlterarValorUnitario && bAlteraValorUnitarioItemUsuario; }

// Fills the function members the rules call when they need an answer from the user. The lambdas
// read Dono and Config when they run, not when they are assigned.
void TRegrasVendaBalcao::DefineDialogosPadrao() {
  SelecionaVendedor = [this](int& id) {
    TfrmVendaSelecaoVendedor dlg(Dono);
    ExecutaModal(dlg);
    id = dlg.id_usuario;
    return dlg.Tag == 1;
  };
  SelecionaTamanho = [this](int id_material, QString& tamanho) {
    TfrmVendaSelecaoTamanho dlg(Dono, id_material);
    ExecutaModal(dlg);
    tamanho = dlg.tamanho;
    return dlg.Tag == 1;
  };
  // The dialog is shown only when there is more than one price to pick from and the constructor
  // has not already set Tag. valor is written even on a false result, so the caller must test the
  // result first.
  SelecionaPreco = [this](int id_material, double& valor) {
    TfrmVendaSelecaoPreco dlg(Dono, id_material);
    if (dlg.Tag == 0 && dlg.Linhas() > 1) ExecutaModal(dlg);
    valor = dlg.valor;
    return dlg.Tag == 1;
  };
  // On a dismissed dialog the three arguments keep the values they came in with.
  SelecionaCliente = [this](int& id, QString& cpf, QString& nome) {
    TfrmPDVCliente dlg(Dono, id, cpf, nome);
    ExecutaModal(dlg);
    if (dlg.Tag != 1) return false;
    id = dlg.id_cliente;
    cpf = dlg.cpf;
    nome = dlg.nome_cliente;
    return true;
  };
  SelecionaVendaEmEspera = [this] {
    TfrmPesquisavendabalcao1 dlg(Dono, Terminal);
    ExecutaModal(dlg);
    return dlg.Tag == 1 ? dlg.ven_001 : 0;
  };
  FechaVenda = [this](int id_venda) {
    TVendaFechamentoPDV v;
    v.id_venda = id_venda;
    return FechaVendaPDV(Dono, &Servicos, v);
  };
  ComporFracionado = [this]() -> std::optional<std::vector<TParteFracionada>> {
    TfrmVendaItemFracionado dlg(Dono, PrecoEditavel(), Config.bFracionadoMaiorValor, false, QStringLiteral("B"));
    ExecutaModal(dlg);
    if (dlg.Tag != 1) return std::nullopt;
    return dlg.Regras.cdsItens;
  };
}

// The weight does not come back from the LePeso call in LeBalanca; it arrives through this
// handler, which stores it in the pending product.
void TRegrasVendaBalcao::ConfiguraBalanca() {
  Balanca = CriaBalancaEstacao();
  Balanca->SetOnLePeso([this](double peso, const AnsiString&) { LePesoBalanca(peso); });
}

// ---- the sale row

TAcoesVendaBalcao TRegrasVendaBalcao::Acoes() const {
  // Without an open sale, inserting an item or a composition stays enabled, because both open a
  // sale themselves. With one open, the line actions also need a registered window.
  TAcoesVendaBalcao a;
  if (Editando()) {
    const bool linhas = JanelaAcoesItensVenda() != nullptr;
    a.fechar = a.cancelar_venda = a.inserir_item = a.cliente = a.fracionado = true;
    a.cancelar_item = a.desconto = a.observacao = a.opcionais = linhas;
  } else {
    a.abertura = a.inserir_item = a.fracionado = true;
  }
  return a;
}

bool TRegrasVendaBalcao::AberturaVenda() {
  if (Editando()) {
    MostraInformacao(QStringLiteral("Venda já encontra-se aberta!"));
    return false;
  }
  return NovoRegistro();
}

// A seller of 0 is stored as none, which happens when the setting does not ask for one. If a
// required seller is not chosen, nothing is inserted and false is returned.
bool TRegrasVendaBalcao::NovoRegistro() {
  int vendedor = 0;
  if (Config.bExigeVendedor && !SelecionaVendedor(vendedor)) {
    MostraInformacao(QStringLiteral("Para iniciar uma nova venda, é necessário informar o vendedor!"));
    return false;
  }
  const int id = Dados.InsereVenda(SessaoAtual.iUsuario, SessaoAtual.iIDCaixa, Terminal, vendedor);
  AbreVenda(id);
  // Set after the sale is opened, and used up by the first line InsereItemPendente writes.
  // FechaVendaAtual clears it, so it does not carry over to another sale.
  bPedirClienteItem1 = Config.bSolicitarCliente;
  return true;
}

// The pending product is dropped first, since it was looked up for the previous sale. If the row
// cannot be read, Venda and Itens are both left empty, so the list never shows lines without a
// sale.
void TRegrasVendaBalcao::AbreVenda(int id_venda) {
  FechaBusca();
  Venda = Dados.LeVenda(id_venda);
  Itens = Venda ? Dados.Linhas(id_venda) : std::vector<TLinhaVendaBalcao>{};
}

void TRegrasVendaBalcao::FechaVendaAtual() {
  FechaBusca();
  Venda.reset();
  Itens.clear();
  bPedirClienteItem1 = false;
}

// The sale may have disappeared since the last read, in which case Venda becomes empty here. Code
// that runs after this call must test Venda again.
void TRegrasVendaBalcao::Atualiza() {
  if (!Venda) return;
  Venda = Dados.LeVenda(Venda->id_venda);
  Itens = Venda ? Dados.Linhas(Venda->id_venda) : std::vector<TLinhaVendaBalcao>{};
}

void TRegrasVendaBalcao::AtualizaTotalVenda() {
  if (!Venda) return;
  Dados.AtualizaTotalVenda(Venda->id_venda);
  Atualiza();
}

// ---- the pending product

QString TRegrasVendaBalcao::CamposBusca() {
  // LeProduto reads these columns by position, 0 to 23, so the two must change together. :id_venda
  // stands in the select list, ahead of any condition the caller appends, so its value has to be
  // bound first. The left joins keep a product that has no unit or size names.
  return QStringLiteral(
      "select m.mat_001, m.mat_003, t.tamanho_p, t.tamanho_m, t.tamanho_g, t.tamanho_gg, t.tamanho_extra,"
      " coalesce(m.tamanho_padrao, ''), m.b_venda_tamanho, coalesce(m.valor_tam_p, 0), coalesce(m.valor_tam_m, 0),"
      " coalesce(m.valor_tam_g, 0), coalesce(m.valor_tam_gg, 0), coalesce(m.valor_tam_extra, 0), u.uni_003,"
      " coalesce(m.mat_008, 0), m.mat_004,"
      " (select coalesce(max(i.ite_001), 0) from vendaitem i where i.emp_001 = m.emp_001 and i.ven_001 = :id_venda),"
      " coalesce(m.mat_021, 0), m.b_peso_balanca, coalesce(m.cat_001, 0), m.b_exige_alterar_preco_venda,"
      " coalesce(m.tara_balanca, 0), coalesce(m.arquivo_img, '')"
      " from materiais m"
      " left join unidades u on u.emp_001 = m.emp_001 and u.uni_001 = m.uni_001"
      " left join desc_tamanho_material t on t.id_empresa = m.emp_001");
}

TProdutoBalcao TRegrasVendaBalcao::LeProduto(const TQuery& q) const {
  TProdutoBalcao p;
  p.id_material = q.Fields(0).AsInteger();
  // The plain description and the list price are kept twice, so EscolheTamanho can return to them
  // after a size has replaced descricao and valor_unit.
  p.descricao = p.descricao_old = q.Fields(1).AsString();
  auto comTamanho = [&p](const QString& nome) { return p.descricao_old + QStringLiteral(" (") + nome + ')'; };
  p.descricao_p = comTamanho(q.Fields(2).AsString());
  p.descricao_m = comTamanho(q.Fields(3).AsString());
  p.descricao_g = comTamanho(q.Fields(4).AsString());
  p.descricao_gg = comTamanho(q.Fields(5).AsString());
  p.descricao_extra = comTamanho(q.Fields(6).AsString());
  p.tamanho_padrao = q.Fields(7).AsString().trimmed();
  p.b_venda_tamanho = q.Fields(8).AsBoolean();
  p.valor_tam_p = q.Fields(9).AsFloat();
  p.valor_tam_m = q.Fields(10).AsFloat();
  p.valor_tam_g = q.Fields(11).AsFloat();
  p.valor_tam_gg = q.Fields(12).AsFloat();
  p.valor_tam_extra = q.Fields(13).AsFloat();
  p.uni_003 = q.Fields(14).AsString();
  p.valor_unit = p.preco_produto = q.Fields(15).AsFloat();
  p.cod_ref = q.Fields(16).AsString();
  p.ultimo_item = q.Fields(17).AsInteger();
  p.cod_impressora = q.Fields(18).AsInteger();
  p.b_peso_balanca = q.Fields(19).AsBoolean();
  p.id_categoria = q.Fields(20).AsInteger();
  p.b_exige_alterar_preco_venda = q.Fields(21).AsBoolean();
  p.tara_balanca = q.Fields(22).AsFloat();
  p.arquivo_img = q.Fields(23).AsString();
  p.quantidade = QuantidadeInicial();
  return p;
}

// Clearing leituraBalanca_ along with the product matters: a flag left from an earlier weighing
// would make ValidaInsercaoProduto take the wrong quantity for the next entry.
void TRegrasVendaBalcao::FechaBusca() {
  Produto.reset();
  b_flag_busca_valida = false;
  leituraBalanca_ = false;
}

bool TRegrasVendaBalcao::AbreBusca(const QString& codigo, bool ler) {
  TQuery q(Conexao);
  // Only a product on sale: an inactive or removed one is not found.
  if (!AbreSQL(q, CamposBusca() + QStringLiteral(" where m.mat_004 = :cod_ref and m.emp_001 = :emp and m.sit_001 = 4"
                                                 " order by m.mat_001 limit 1"),
               {Venda ? Venda->id_venda : 0, codigo, SessaoAtual.iEmp})) {
    MostraInformacao(QStringLiteral("Produto não encontrado!"));
    return false;
  }
  Produto = LeProduto(q);
  // A product that demands a price change opens the price field even for a user who may not edit
  // prices.
  ValorUnitarioHabilitado = PrecoEditavel() || Produto->b_exige_alterar_preco_venda;
  QuantidadeHabilitada = true;
  // With ler false, as for a scale label, neither the size dialog nor the scale is used.
  if (!ler) return true;
  if (Produto->b_venda_tamanho) EscolheTamanho();
  if (Produto->b_peso_balanca && Config.bUtilizaBalanca && Balanca) {
    // A failed or empty reading leaves the quantity at 0, so the lookup is dropped instead of
    // offering a product without weight.
    LeBalanca();
    if (!Produto || Produto->quantidade <= 0) {
      FechaBusca();
      return false;
    }
  }
  return true;
}

void TRegrasVendaBalcao::EscolheTamanho() {
  QString tamanho;
  // Dismissing the dialog leaves the product as LeProduto filled it.
  if (!Produto || !SelecionaTamanho(Produto->id_material, tamanho)) return;
  Produto->tamanho_padrao = tamanho;
  if (const auto t = Produto->Tamanho(tamanho)) {
    Produto->descricao = t->first;
    Produto->valor_unit = t->second;
  } else {
    Produto->descricao = Produto->descricao_old;
    Produto->valor_unit = Produto->preco_produto;
  }
}

void TRegrasVendaBalcao::LeBalanca() {
  // The quantity is locked because the scale supplies it, and the flag tells ValidaInsercaoProduto
  // to prefer the reading over a typed quantity.
  QuantidadeHabilitada = false;
  leituraBalanca_ = true;
  try {
    // A scale still active from an earlier reading is closed before it is activated again.
    if (Balanca->GetAtivo()) Balanca->Desativar();
    Balanca->Ativar();
    Balanca->LePeso(Config.iBalancaTimeout);
    Balanca->Desativar();
  } catch (const EAbort&) {
    // An abort is passed on without an error box; ValidaInsercaoProduto clears the pending product
    // and throws it further.
    throw;
  } catch (const std::exception& e) {
    if (Balanca->GetAtivo()) Balanca->Desativar();
    MostraErro(QStringLiteral("Erro ao obter o peso da balança! Verifique se a balança está ligada e conectada ao "
                              "computador e se as configurações estão corretas.\r\n") +
                   QString::fromLocal8Bit(e.what()) + QStringLiteral("\r\n") + BalcaoNomeClasse(e),
               kTituloAtencao);
    // The 0 makes AbreBusca refuse the product after the error has been shown.
    if (Produto) Produto->quantidade = 0;
  }
}

// A reading of 0 or less is a code and not a weight. For a real one the product's tare is taken
// off: 1.250 with a tare of 0.250 stores 1.000.
void TRegrasVendaBalcao::LePesoBalanca(double peso) {
  if (!Produto) return;
  if (peso <= 0) {
    Produto->quantidade = 0;
    MostraAviso(QStringLiteral("Não foi possível obter o peso da balança. Detalhes:\r\n") + DetalhePesoBalanca(peso));
    return;
  }
  Produto->quantidade = PesoLiquidoBalanca(peso, Produto->tara_balanca);
}

// Runs after the size has been chosen, so a happy hour price or a selected price replaces the
// size's price. The selection is offered only when no happy hour price applies; without either,
// valor_unit stands.
void TRegrasVendaBalcao::AplicaPrecos() {
  if (!Produto) return;
  double preco = 0;
  if (TRotinasPreco(Conexao, SessaoAtual.iEmp).PrecoHappyHour(Dados.TipoVenda(), Produto->id_material, preco)) {
    Produto->valor_unit = preco;
  } else if (Config.bSelecaoPrecos && SelecionaPreco && SelecionaPreco(Produto->id_material, preco)) {
    Produto->valor_unit = preco;
  }
}

bool TRegrasVendaBalcao::ValidaInsercaoProduto(const QString& texto, bool& inserir_diretamente, TCampoBalcao& foco) {
  inserir_diretamente = false;
  foco = TCampoBalcao::Nenhum;
  const QString t = texto.trimmed();
  if (t.isEmpty()) return false;
  // The first code typed opens the sale. If the seller is refused, the entry stops here and
  // nothing is looked up.
  if (!Editando() && !NovoRegistro()) return false;
  FechaBusca();  // a new entry replaces the pending one
  const TEntradaProduto e =
      LeEntradaProduto(t, Config.iLarguraCodigoBarras, Config.iDigitoInicial, Config.iLarguraCodigoProduto);
  // Set ahead of the checks, so a refused entry sends the focus back to the code.
  foco = TCampoBalcao::Codigo;
  if (!e.valida) {
    MostraInformacao(QStringLiteral("Informações inválidas!"));
    return false;
  }
  try {
    // A scale label carries its weight: the scale is not read for it.
    if (!AbreBusca(e.codigo, !e.etiqueta)) return false;
    double quantidade = e.quantidade;
    // A weighed product takes the scale's reading; without one, a plain code
    // takes the lookup's own quantity, while a label or a typed "*" quantity stands.
    if (Produto->b_peso_balanca && (leituraBalanca_ || (!e.etiqueta && !e.asterisco)))
      quantidade = Produto->quantidade;
    // A label is read as grams, so one that carries 5 arrives as 0.005; for a product sold by UN
    // or PC it is multiplied back to 5.
    const QString un = Produto->uni_003.trimmed().toUpper();
    if (e.etiqueta && quantidade < 1 && (un == QLatin1String("UN") || un == QLatin1String("PC")))
      quantidade *= 1000;  // the label carried a count, not grams
    Produto->quantidade = quantidade;
    AplicaPrecos();
  } catch (const EAbort&) {
    FechaBusca();
    throw;
  }
  b_flag_busca_valida = true;
  // A label is complete in itself. A weighed product whose price is locked also leaves nothing to
  // edit, so the caller is told to insert it at once.
  if (e.etiqueta || (!ValorUnitarioHabilitado && !QuantidadeHabilitada)) {
    inserir_diretamente = true;
    foco = TCampoBalcao::Nenhum;
    return true;
  }
  foco = FocoAposBusca();
  return true;
}

TCampoBalcao TRegrasVendaBalcao::FocoAposBusca() const {
  // Reached only when at least one of the two fields is enabled, so a locked quantity means the
  // price can be edited.
  return QuantidadeHabilitada ? TCampoBalcao::Quantidade : TCampoBalcao::Preco;
}

// Does nothing here. InsereItemPendente calls it once the product's fields are copied and before
// the line is written, so what it sets, such as extras and their value, gets stored.
void TRegrasVendaBalcao::CompletaLinha(TNovaLinhaVenda&) const {}

// Does nothing here. It is called with the line already stored while Produto still holds the
// product just sold.
void TRegrasVendaBalcao::AposInsercao() {}

bool TRegrasVendaBalcao::InsereItemPendente(const QString& observacao, TCampoBalcao& foco) {
  foco = TCampoBalcao::Nenhum;
  if (!Venda) return false;
  if (!Produto) {
    foco = TCampoBalcao::Codigo;
    return false;
  }
  if (Produto->id_material == 0) {
    MostraInformacao(QStringLiteral("Não foi informado nenhum item a adicionar!"));
    return false;
  }
  // Refers into Produto, so it must not be used after FechaVendaAtual or FechaBusca; the later
  // steps read l instead.
  const TProdutoBalcao& p = *Produto;
  // The small tolerance lets through a 0.001 that arithmetic left slightly lower. Writing the
  // range as a negated condition also refuses a value that is not a number, and the price test
  // below works the same way.
  if (!(p.quantidade >= 0.001 - 1e-9 && p.quantidade <= 999999)) {
    MostraInformacao(QStringLiteral("Quantidade inválida!"));
    foco = QuantidadeHabilitada ? TCampoBalcao::Quantidade : TCampoBalcao::Codigo;
    return false;
  }
  if (!(p.valor_unit > 0 && p.valor_unit <= 99999999)) {
    MostraInformacao(QStringLiteral("Valor unitário inválido!"));
    foco = ValorUnitarioHabilitado ? TCampoBalcao::Preco : TCampoBalcao::Codigo;
    return false;
  }
  TNovaLinhaVenda l;
  l.id_material = p.id_material;
  l.quantidade = p.quantidade;
  l.valor_unit = p.valor_unit;
  l.tamanho = p.tamanho_padrao;
  l.venda_por_tamanho = p.b_venda_tamanho;
  l.observacao = observacao;
  l.cod_impressora = p.cod_impressora;
  CompletaLinha(l);
  if (!Dados.InsereLinha(Venda->id_venda, l)) {
    // Closed, held or cancelled elsewhere in the meantime.
    MostraInformacao(QStringLiteral("A venda não encontra-se aberta!"));
    FechaVendaAtual();
    foco = TCampoBalcao::Codigo;
    return false;
  }
  Servicos.AvisaEsoqueMinimo(l.id_material, Dados.TipoVenda(), l.quantidade);
  b_flag_busca_valida = false;
  AposInsercao();
  if (bPedirClienteItem1) {
    // Cleared before the dialog opens, so the customer is asked for once per sale even if the
    // dialog is dismissed.
    bPedirClienteItem1 = false;
    Cliente();
  }
  AtualizaTotalVenda();
  // Comes last because the steps above may still need the pending product.
  FechaBusca();
  foco = TCampoBalcao::Codigo;
  return true;
}

// ---- actions

bool TRegrasVendaBalcao::InsereFracionado() {
  if (!Editando() && !NovoRegistro()) return false;
  const auto partes = ComporFracionado();
  // Giving up here can leave a sale just opened without lines; PodeSair deletes it if it is still
  // empty on leaving.
  if (!partes || partes->empty()) return false;
  InsereLinhasFracionadas(Conexao, SessaoAtual.iEmp, Venda->id_venda, *partes, false);
  AtualizaTotalVenda();
  return true;
}

bool TRegrasVendaBalcao::Cliente() {
  if (!Venda) return false;
  // The dialog works on copies of the current customer, and the database is written only when it
  // is confirmed. The reload happens in both cases.
  int id = Venda->id_cliente;
  QString cpf = Venda->cpf_cliente, nome = Venda->nome_cliente;
  const bool confirmado = SelecionaCliente(id, cpf, nome);
  if (confirmado) Dados.DefineCliente(Venda->id_venda, id, cpf, nome);
  Atualiza();
  return confirmado;
}

bool TRegrasVendaBalcao::SalvarVenda() {
  const QString semVenda = QStringLiteral("Não existe venda para ser fechada!, Por favor inicie uma venda");
  if (!Venda) {
    Mensagens().Mostra(kTituloAtencao, semVenda, IconeMensagem::Pergunta);
    return false;
  }
  if (!PerguntaSimNao(QStringLiteral("Deseja realmente colocar esta venda em espera?"), QStringLiteral("ATENÇÃO")))
    return false;
  // A sale with no active lines is not held. ColocaEmEspera also fails when the sale has left
  // status 0 elsewhere, and both cases show the same message.
  if (Dados.QuantidadeItens(Venda->id_venda) == 0 || !Dados.ColocaEmEspera(Venda->id_venda)) {
    Mensagens().Mostra(kTituloAtencao, semVenda, IconeMensagem::Pergunta);
    return false;
  }
  FechaVendaAtual();
  NovoRegistro();
  return true;
}

bool TRegrasVendaBalcao::BuscarVenda() {
  // Another sale is fetched only while the current one has no active lines, so no sale in progress
  // is pushed aside.
  if (Venda && Dados.QuantidadeItens(Venda->id_venda) > 0) return false;
  const int id = SelecionaVendaEmEspera();
  if (id == 0) return false;
  // The empty sale it replaces would be left behind with nothing to close.
  if (Venda) Dados.ExcluiVendaSemItens(Venda->id_venda);
  FechaVendaAtual();
  AbreVenda(id);
  return true;
}

bool TRegrasVendaBalcao::CancelarVenda() {
  if (!CancelaVendaAtual()) return false;
  if (NovaVendaAposCancelamento()) NovoRegistro();
  return true;
}

// A sale with line rows, cancelled ones included, is inactivated with a user and a justification;
// one that never had a line is simply deleted. No new sale is opened here, which lets PodeSair use
// it on the way out.
bool TRegrasVendaBalcao::CancelaVendaAtual() {
  b_flag_venda_cancelada = false;
  if (!Venda) return false;
  const int id = Venda->id_venda;
  if (Dados.TemRegistroItem(id)) {
    TQuery q(Conexao);
    const bool direito =
        AbreSQL(q, QStringLiteral("select b_cancelamento_balcao from usuarios where usu_001 = :usuario"),
                {SessaoAtual.iUsuario}) &&
        q.Fields(0).AsBoolean();
    int usuario = SessaoAtual.iUsuario;
    // The password is asked for when the setting demands it or the user lacks the right. The
    // cancellation is then recorded under whoever authorised it.
    if (Config.bExigeSenhaCancelamentoVenda || !direito) {
      int autorizou = 0;
      if (!Servicos.ConfirmacaoSenha(QStringLiteral("b_cancelamento_balcao"), autorizou, Dono)) return false;
      usuario = autorizou;
    }
    if (!TRotinasCaixa(Conexao, SessaoAtual.iEmp, SessaoAtual.iUsuario)
             .InativaVenda(id, usuario, JustificativaCancelamento(), true, true, true))
      return false;
  } else {
    Dados.ExcluiVendaSemItens(id);
    MostraInformacao(QStringLiteral("Venda cancelada com sucesso!"));
  }
  FechaVendaAtual();
  b_flag_venda_cancelada = true;
  return true;
}

bool TRegrasVendaBalcao::FecharVenda() {
  if (!Venda) return false;
  const int id = Venda->id_venda;
  if (!FechaVenda(id)) {
    // The sale stays open, but the closing window may have changed it, so it is read again.
    Atualiza();
    return false;
  }
  // Counter lines go to production only once the sale is paid.
  if (!Config.bNaoImprimirCozinha) Dados.MarcaImpressaoProducao(id);
  FechaVendaAtual();
  NovoRegistro();
  return true;
}

bool TRegrasVendaBalcao::PodeSair() {
  if (!Venda) return true;
  // An empty sale is removed without a question, so leaving the screen does not pile up sales
  // without lines.
  if (!Dados.TemRegistroItem(Venda->id_venda)) {
    Dados.ExcluiVendaSemItens(Venda->id_venda);
    FechaVendaAtual();
    return true;
  }
  if (!PerguntaSimNao(QStringLiteral("A venda atual está em aberto, gostaria de cancelar?"), kTituloAtencao,
                      IconeMensagem::Pergunta, BotaoPadrao::Nao))
    return false;
  // A refused or failed cancellation keeps the sale open, and the screen.
  return CancelaVendaAtual();
}

bool TRegrasVendaBalcao::AcaoItens(int modo) {
  const TAbreAcoesItensVenda abre = JanelaAcoesItensVenda();
  if (!abre || !Venda) return false;
  if (Dados.QuantidadeItens(Venda->id_venda) == 0) {
    MostraInformacao(QStringLiteral("Esta venda não possui itens!"));
    return false;
  }
  // Mode 2 is the discount, tied to its setting, and mode 3 the cancellation, which may ask for a
  // password. The window receives the authorising user in place of the current one.
  if (modo == 2 && !Config.bPermiteDescontoItem) {
    MostraInformacao(QStringLiteral("Ação não permitida!"));
    return false;
  }
  int usuario = SessaoAtual.iUsuario;
  if (modo == 3 && Config.bExigeSenhaCancelamentoItens) {
    int autorizou = 0;
    if (!Servicos.ConfirmacaoSenha(QStringLiteral("b_cancelamento_balcao"), autorizou, Dono)) return false;
    usuario = autorizou;
  }
  abre(Dono, Venda->id_venda, usuario, modo);
  // These modes go through the stored total, which is recomputed from the lines; the others only
  // reload the sale.
  if (modo == 2 || modo == 3 || modo == 4) AtualizaTotalVenda();
  else Atualiza();
  return true;
}

void TRegrasVendaBalcao::AbreGaveta() {
  if (Config.bUtilizaGaveta) Servicos.AbrirGaveta(false);
}
