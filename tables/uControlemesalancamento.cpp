/*
 * Enters products on the open sale of one table or tab and shows that sale's items and totals. A
 * typed code is looked up into Produto, a pending item that the size, scale, price, waiter and
 * quantity steps then change. Insere checks it, writes it under a lock on the sale's row, drops it
 * and reloads. The window copies Produto to and from its edits and paints from the lists that
 * Atualiza loads, so an action that changes the sale is followed by Atualiza and then MostraVenda.
 */
#include "uControlemesalancamento.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <typeinfo>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "VURuBAL.h"
#include "VURuDevice.h"
#include "uBuscaRegistro.h"
#include "uBalancaVenda.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uControleMesaAcoes.h"
#include "uControleMesaImpressaoCozinha.h"
#include "uControleMesaItensAcoes.h"
#include "uControleMesaPagamentoAntecipado.h"
#include "uControleMesaPessoas.h"
#include "uFechamentoMesaComanda.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"
#include "uFuncoesPromocao.h"
#include "uMenu.h"
#include "uMenuServicos.h"
#include "uVendaSelecao.h"

// Gross total before any promotion: 0.355 at 20.00 gives 7.10. Insere starts from this value and
// hands it to CalculaDescontoItem when a promotion applies.
double TProdutoLancamento::valor_total() const { return ArredondaDinheiro(quantidade * valor_unit); }

// Splits a label printed by a scale into product and quantity. With a width of 13, first digit 2
// and a product width of 5, the text 2001230012509 gives product 00123, read as 123, and the rest
// 0012509. Its last digit is dropped, leaving 001250, and 1250 / 1000 is a quantity of 1.25. A
// text that does not fit this pattern is returned unchanged as an ordinary code.
TEtiquetaBalanca LeEtiquetaBalanca(const QString& texto, int largura_codigo_barras, int digito_inicial,
                                   int largura_codigo_produto) {
  TEtiquetaBalanca e;
  e.codigo = texto;
  // A width of 0 or less turns label reading off. The order of the tests matters: once the size
  // equals a positive width the text cannot be empty, so at(0) is within range.
  if (largura_codigo_barras <= 0 || texto.size() != largura_codigo_barras || !texto.at(0).isDigit() ||
      texto.at(0).digitValue() != digito_inicial)
    return e;
  e.etiqueta = true;
  bool ok = false;
  const qlonglong produto = texto.mid(1, largura_codigo_produto).toLongLong(&ok);
  // Going through a number drops the leading zeros, because the lookup compares the code as text
  // and 00123 would not match 123.
  e.codigo = ok ? QString::number(produto) : texto.mid(1, largura_codigo_produto);
  const QString resto = texto.mid(1 + largura_codigo_produto).chopped(1).trimmed();
  const double valor = resto.toDouble(&e.valida);
  e.valida = e.valida && ok;
  e.valor = e.valida ? valor / 1000.0 : 0;
  return e;
}

// ---- rules

TRegrasLancamento::TRegrasLancamento(QSqlDatabase conexao, TServicosMenu& servicos, int numero_mesa_comanda,
                                     const QString& tipo_filtro, bool exige_garcom, int id_garcom)
    : Conexao(std::move(conexao)), Servicos(servicos), numero(numero_mesa_comanda),
      tipo_venda(tipo_filtro == QLatin1String("M") ? QStringLiteral("M") : QStringLiteral("C")),
      bExigeGarconLancarItem(exige_garcom), id_garcom_selecionado(id_garcom) {
  // tipo_venda is already "M" or "C" here, since the initialiser list turns a filter other than
  // "M" into "C".
  const bool mesa = tipo_venda == QLatin1String("M");
  // Picks between the two names a setting goes by, so tables and tabs can follow different rules.
  // Settings read without it, such as the scale's, are shared by both.
  auto chave = [mesa](const char* m, const char* c) { return QString::fromLatin1(mesa ? m : c); };
  bAlteraValorUnitario = LerConfigLogico(chave("CKHABILITARALTERARVALORUNITARIO",
                                               "CKHABILITARALTERARVALORUNITARIOCOMANDA"), false);
  bSelecaoPrecos = LerConfigLogico(QStringLiteral("ckUtilizar_selecao_precos"), false);
  bAgruparItensIguais = LerConfigLogico(chave("CKAGRUPARITENSIGUAISMESA", "CKAGRUPARITENSIGUAISCOMANDA"), false);
  bExige70pc = LerConfigLogico(chave("CKEXIGIR70PCVALORUNITMESA", "CKEXIGIR70PCVALORUNITCOMANDA"), false);
  bOcultarValores = LerConfigLogico(chave("CKOCULTARVALORESMESA", "CKOCULTARVALORESCOMANDA"), false);
  bTaxaAdicional = LerConfigLogico(chave("TAXAADICIONAL", "TAXAADICIONALCOMANDA"), false);
  bImprimirItemAuto = LerConfigLogico(chave("CHKIMPRIMIRITEMAUTOMESA", "CHKIMPRIMIRITEMAUTOCOMANDA"), false);
  bUtilizaBalanca = LerConfigLogico(QStringLiteral("CKUTILIZABALANCA"), false);
  bFracionado70pcCatDiff =
      LerConfigLogico(chave("CKFRACIONADO70PCCATDIFFMESA", "CKFRACIONADO70PCCATDIFFCOMANDA"), false);
  bFracionadoMaiorValor = LerConfigLogico(chave("CKFACIONADOMAIORVALORMESA", "CKFACIONADOMAIORVALORCOMANDA"), false);
  iBalancaTimeout = LerConfigInteiro(QStringLiteral("EDBALANCATIMEOUT"), 0);
  iLarguraCodigoBarras = LerConfigInteiro(QStringLiteral("EDBALANCALARGURACODIGOBARRAS"), 0);
  iLarguraCodigoProduto = LerConfigInteiro(QStringLiteral("EDBALANCALARGURACODIGOPRODUTO"), 0);
  iDigitoInicial = LerConfigInteiro(QStringLiteral("EDBALANCACODIGOBARRASDIGITOINICIAL"), 0);
  // A permission of the logged-in user, separate from the setting bAlteraValorUnitario;
  // AbreProduto asks for both before it lets the price be edited.
  BuscaBoolean(bAlteraValorUnitarioItemUsuario,
               QStringLiteral("select b_alteracao_precou_venda from usuarios where usu_001=:U"), {}, false,
               {SessaoAtual.iUsuario});
  // A picker with nothing to offer has shown its message and aborted its creation.
  SelecionaTamanho = [](int id_material, QString& tamanho) {
    try {
      TfrmVendaSelecaoTamanho dlg(nullptr, id_material);
      ExecutaModal(dlg);
      tamanho = dlg.tamanho;
      return dlg.Tag == 1;
    } catch (const EAbort&) {
      return false;
    }
  };
  SelecionaPreco = [](int id_material, double& valor) {
    try {
      TfrmVendaSelecaoPreco dlg(nullptr, id_material);
      // The picker is shown only when nothing is chosen yet and there are at least two prices to
      // choose from. A choice already made while it was being built, with Tag at 1, is taken
      // without showing it.
      if (dlg.Tag == 0 && dlg.Linhas() > 1) ExecutaModal(dlg);
      valor = dlg.valor;
      return dlg.Tag == 1;
    } catch (const EAbort&) {
      return false;
    }
  };
  // The production print tick belongs to the main menu, so without that window this does nothing.
  ImprimeProducao = [] {
    if (frmMenu) frmMenu->TmImpMobileTimer();
  };
  if (bUtilizaBalanca) ConfiguraBalanca();
  // Comes last because it uses the sale type and bTaxaAdicional set above.
  Atualiza();
}

TRegrasLancamento::~TRegrasLancamento() = default;

void TRegrasLancamento::ConfiguraBalanca() {
  Balanca = CriaBalancaEstacao();
  // The weight comes in through this callback, so AbreProduto looks at Produto->quantidade after a
  // read. The lambda keeps this, so the object must not move or go away while the scale can still
  // call back.
  Balanca->SetOnLePeso([this](double peso, const AnsiString&) { LePesoBalanca(peso); });
}

void TRegrasLancamento::Atualiza() {
  // Reset first, so a sale that has been closed or moved does not stay selected when the loop
  // finds no match. Number and type are compared together, because table 5 and tab 5 are different
  // sales.
  Venda = TOcupacaoMesa{};
  for (const auto& o : CarregaOcupacao(Conexao, SessaoAtual.iEmp))
    if (o.nro_mesa == numero && o.tipo_venda == tipo_venda) Venda = o;
  // Has to be set before the loads below, which take the sale's id from it.
  vendaSelecionada = Venda.id_venda;
  tipoVendaSelecionada = Venda.tipo_venda;
  Itens = CarregaItensVenda(Conexao, SessaoAtual.iEmp, vendaSelecionada, bTaxaAdicional);
  ObsOpcionais = CarregaObsOpcionais(Conexao, SessaoAtual.iEmp, vendaSelecionada);
  Totais = CarregaTotais(Conexao, SessaoAtual.iEmp, vendaSelecionada);
  RecalculaAcoes();
}

// Turns the typed text into the pending Produto. On a false result Produto is empty, which is what
// edProdutoExit relies on when it clears the fields.
bool TRegrasLancamento::SaiCodigo(const QString& texto) {
  const QString t = texto.trimmed();
  // Dropped before the lookup, so a code that fails cannot leave the previous product waiting to
  // be inserted.
  Produto.reset();
  if (t.isEmpty()) return false;
  const TEtiquetaBalanca e = LeEtiquetaBalanca(t, iLarguraCodigoBarras, iDigitoInicial, iLarguraCodigoProduto);
  if (!e.valida) {
    MostraInformacao(QStringLiteral("Informações inválidas!"));
    return false;
  }
  if (!AbreProduto(e.codigo)) return false;
  // The waiter fixed for this window replaces the one AbreProduto proposed, which comes from the
  // sale's items or from the list of waiters.
  if (bExigeGarconLancarItem && id_garcom_selecionado) {
    Produto->id_garcom = id_garcom_selecionado;
    BuscaString(Produto->nome_garcom, QStringLiteral("select usu_002 from usuarios where usu_001=:G"), {}, false,
                {id_garcom_selecionado});
  }
  // A label carries thousandths, which suits kilograms but not pieces. For a unit of UN or PC, a
  // field of 3 has become 0.003 and is multiplied back to 3; the 1.25 of a product sold by weight
  // stays as it is.
  if (e.etiqueta) {
    Produto->quantidade = e.valor;
    const QString un = Produto->unidade.trimmed().toUpper();
    if (e.valor < 1 && (un == QLatin1String("UN") || un == QLatin1String("PC"))) Produto->quantidade *= 1000;
  }
  double preco = 0;
  // The happy hour price comes first and rules out the price picker. Either one replaces the price
  // AbreProduto took from the product or its size.
  if (PrecoHappyHour(tipo_venda, Produto->id_material, preco)) {
    Produto->valor_unit = preco;
  } else if (bSelecaoPrecos && SelecionaPreco && SelecionaPreco(Produto->id_material, preco)) {
    Produto->valor_unit = preco;
  }
  return Produto.has_value();
}

// Fills a local copy and assigns it to Produto only once the product is known to be active, so the
// earlier refusals leave nothing pending. The size and scale steps then work on Produto itself.
bool TRegrasLancamento::AbreProduto(const QString& codigo) {
  TQuery q(Conexao);
  // Status 3 is let through so that an inactive product gets its own message below instead of
  // being reported as not found. The waiter proposed is the one on the sale's last item, or else
  // the waiter with the lowest id. If two products share a code, the lowest mat_001 is taken.
  const bool achou = AbreSQL(
      q,
      QStringLiteral(
          "select m.mat_001, m.mat_003, m.sit_001, t.tamanho_p, t.tamanho_m, t.tamanho_g, t.tamanho_gg,"
          " t.tamanho_extra, u.uni_003, m.mat_008, m.mat_004,"
          " (select coalesce(max(i.ite_001), 0) from vendaitem i where i.emp_001 = m.emp_001"
          "  and i.ven_001 = :id_venda) as ultimo_item,"
          " coalesce((select i.gar_001 from vendaitem i where i.emp_001 = m.emp_001 and i.ven_001 = :id_venda"
          "  order by i.ite_001 desc limit 1),"
          "  (select g.usu_001 from usuarios g where g.sit_001 = 4 and g.b_funcao_garcom"
          "  order by g.usu_001 limit 1)) as id_garcom,"
          " coalesce(m.mat_021, 0) as cod_impressora, m.tamanho_padrao, m.b_venda_tamanho,"
          " m.valor_tam_p, m.valor_tam_m, m.valor_tam_g, m.valor_tam_gg, m.valor_tam_extra, m.b_peso_balanca,"
          " m.cat_001, m.b_exige_alterar_preco_venda, coalesce(m.tara_balanca, 0), m.b_exige_70pc_valor_unit,"
          " (select count(*) from materiais_opcional o where o.id_empresa = m.emp_001"
          "  and o.id_material = m.mat_001) as opcionais"
          " from materiais m"
          " left join unidades u on u.emp_001 = m.emp_001 and u.uni_001 = m.uni_001"
          " left join desc_tamanho_material t on t.id_empresa = m.emp_001"
          " where m.emp_001 = :emp and m.mat_004 = :cod_ref and m.sit_001 in (3, 4)"
          " order by m.mat_001 limit 1"),
      {vendaSelecionada, SessaoAtual.iEmp, codigo});
  if (!achou) {
    MostraInformacao(QStringLiteral("Produto não encontrado!"));
    return false;
  }
  TProdutoLancamento p;
  p.id_material = q.Fields(0).AsInteger();
  // descricao_old and valor_unit_old keep what the product's record says, while the size, price
  // and quantity steps change their counterparts.
  p.descricao = p.descricao_old = q.Fields(1).AsString();
  p.situacao = q.Fields(2).AsInteger();
  // Adds the company's name for the size in brackets: "Pizza" with the size name "Grande" becomes
  // "Pizza (Grande)".
  auto comTamanho = [&p](const QString& nome) { return p.descricao_old + QStringLiteral(" (") + nome + ')'; };
  p.descricao_p = comTamanho(q.Fields(3).AsString());
  p.descricao_m = comTamanho(q.Fields(4).AsString());
  p.descricao_g = comTamanho(q.Fields(5).AsString());
  p.descricao_gg = comTamanho(q.Fields(6).AsString());
  p.descricao_extra = comTamanho(q.Fields(7).AsString());
  p.unidade = q.Fields(8).AsString();
  p.valor_unit = p.valor_unit_old = q.Fields(9).AsFloat();
  p.cod_ref = q.Fields(10).AsString();
  p.ultimo_item = q.Fields(11).AsInteger();
  p.id_garcom = q.Fields(12).AsInteger();
  p.cod_impressora = q.Fields(13).AsInteger();
  p.tamanho_padrao = q.Fields(14).AsString().trimmed();
  p.b_venda_tamanho = q.Fields(15).AsBoolean();
  p.valor_tam_p = q.Fields(16).AsFloat();
  p.valor_tam_m = q.Fields(17).AsFloat();
  p.valor_tam_g = q.Fields(18).AsFloat();
  p.valor_tam_gg = q.Fields(19).AsFloat();
  p.valor_tam_extra = q.Fields(20).AsFloat();
  p.b_peso_balanca = q.Fields(21).AsBoolean();
  p.id_categoria = q.Fields(22).AsInteger();
  p.b_exige_alterar_preco_venda = q.Fields(23).AsBoolean();
  p.tara_balanca = q.Fields(24).AsFloat();
  p.b_exige_70pc_valor_unit = q.Fields(25).AsBoolean();
  p.opcionais = q.Fields(26).AsInteger();
  if (p.id_garcom)
    BuscaString(p.nome_garcom, QStringLiteral("select usu_002 from usuarios where usu_001=:G"), {}, false,
                {p.id_garcom});
  // The value doubles as an index into cbImpressora, so one outside 0 to 5 falls back to 0.
  if (p.cod_impressora < 0 || p.cod_impressora > 5) p.cod_impressora = 0;

  // Gives the description and price for a size letter, or nothing for a letter it does not know,
  // in which case the callers keep the price they already have.
  const auto precoTamanho = [&p](const QString& t) -> std::optional<std::pair<QString, double>> {
    if (t == QLatin1String("P")) return std::pair{p.descricao_p, p.valor_tam_p};
    if (t == QLatin1String("M")) return std::pair{p.descricao_m, p.valor_tam_m};
    if (t == QLatin1String("G")) return std::pair{p.descricao_g, p.valor_tam_g};
    if (t == QLatin1String("GG")) return std::pair{p.descricao_gg, p.valor_tam_gg};
    if (t == QLatin1String("E")) return std::pair{p.descricao_extra, p.valor_tam_extra};
    return std::nullopt;
  };
  // The default size's price is applied before the picker opens, so it remains in force when the
  // user closes the picker without choosing.
  if (p.b_venda_tamanho)
    if (auto v = precoTamanho(p.tamanho_padrao)) p.valor_unit = v->second;

  if (p.situacao == 3) {
    MostraAviso(QStringLiteral("Não foi possível fazer a venda desse produto, pois se encontra inativo!"));
    return false;
  }
  // Either the station's setting and the user's permission together open the price, or the
  // product's own flag does so alone.
  ValorUnitarioEditavel = (bAlteraValorUnitario && bAlteraValorUnitarioItemUsuario) || p.b_exige_alterar_preco_venda;
  // Must be assigned before the scale is read, because LePesoBalanca writes the weight into
  // Produto while LePeso is still running.
  Produto = p;

  if (p.b_venda_tamanho && SelecionaTamanho) {
    QString tamanho;
    if (SelecionaTamanho(p.id_material, tamanho)) {
      Produto->tamanho_padrao = tamanho;
      if (auto v = precoTamanho(tamanho)) {
        Produto->descricao = v->first;
        Produto->valor_unit = v->second;
      } else {
        // An unknown letter falls back to the plain description; the price stays the one set
        // before the picker.
        Produto->descricao = p.descricao_old;
      }
    }
  }

  // The return value of LePeso is left aside: the reading calls LePesoBalanca, which stores the
  // weight less the tare, or 0 after showing its own message.
  if (p.b_peso_balanca && bUtilizaBalanca && Balanca) {
    try {
      if (Balanca->GetAtivo()) Balanca->Desativar();
      Balanca->Ativar();
      Balanca->LePeso(iBalancaTimeout);
      Balanca->Desativar();
    } catch (const std::exception& e) {
      MostraErro(QStringLiteral("Erro ao obter o peso da balança! Verifique se a balança está ligada e conectada ao "
                                "computador e se as configurações estão corretas.\r\n") +
                     QString::fromLocal8Bit(e.what()) + QStringLiteral("\r\n") +
                     QString::fromLatin1(typeid(e).name()),
                 kTituloAtencao);
      // A zero makes the test below drop the product, so an item sold by weight cannot go on with
      // a quantity that was never weighed.
      if (Produto) Produto->quantidade = 0;
      if (Balanca->GetAtivo()) Balanca->Desativar();
    }
    // No usable weight means no pending product, and SaiCodigo then returns false without a
    // further message.
    if (!Produto || Produto->quantidade <= 0) {
      Produto.reset();
      return false;
    }
  }
  return true;
}

// Called by the scale during a read. With a tare of 0.200 a reading of 1.250 is sold as 1.050,
// while 0.150 stays 0.150. A reading equal to the tare leaves 0, which AbreProduto then refuses.
void TRegrasLancamento::LePesoBalanca(double peso) {
  if (!Produto) return;
  if (peso <= 0) {
    QString detalhe;
    // The cast cuts toward zero, so a value between -1 and 0 is reported as a timeout. Codes
    // without a case of their own get the general message.
    switch (int(peso)) {
      case 0: detalhe = QStringLiteral("Time out. A balança não respondeu a tempo ou não foi detectado peso (peso zero)"); break;
      case -10: detalhe = QStringLiteral("Sobrepeso"); break;
      case -9:
        detalhe = QStringLiteral("Erro de comunicação! Verifique se a balança está ligada e conectada ao computador e "
                                 "se as configurações estão corretas.");
        break;
      case -2: detalhe = QStringLiteral("Peso negativo"); break;
      case -1: detalhe = QStringLiteral("Peso instável. Faça outra leitura"); break;
      default:
        detalhe = QStringLiteral("Erro não identificado! Verifique se a balança está ligada e conectada ao computador "
                                 "e se as configurações estão corretas.");
    }
    Produto->quantidade = 0;
    MostraAviso(QStringLiteral("Não foi possível obter o peso da balança. Detalhes:\r\n") + detalhe);
    return;
  }
  // A weight below the tare is the gross weight: the product was weighed
  // without its container.
  Produto->quantidade =
      (peso < Produto->tara_balanca || Produto->tara_balanca == 0) ? peso : peso - Produto->tara_balanca;
}

// A new quantity can also change the unit price through the 70 % rule, which is why edQtdeChange
// copies valor_unit back to the screen. The record's price goes along with the current one. The
// rule's state lives in Produto and so starts afresh with each product.
void TRegrasLancamento::AlteraQuantidade(double quantidade) {
  if (!Produto) return;
  Produto->quantidade = quantidade;
  Produto->preco70pc.AlteraQuantidade(Produto->valor_unit, Produto->valor_unit_old, quantidade, bExige70pc,
                                      Produto->b_exige_70pc_valor_unit);
}

bool TRegrasLancamento::AlteraGarcom(int id_garcom) {
  if (!Produto) return false;
  QString nome;
  // The query also asks for the waiter function, so a user without it is refused in the same way
  // as an unknown number.
  if (!BuscaString(nome, QStringLiteral("select usu_002 from usuarios where usu_001 =:id_garcom and b_funcao_garcom "),
                   {}, false, {id_garcom})) {
    // A refused number clears the waiter rather than restoring the former one. Insere stores an id
    // of 0 as null.
    Produto->id_garcom = 0;
    Produto->nome_garcom.clear();
    MostraInformacao(QStringLiteral("Garçom não encontrado!"));
    return false;
  }
  Produto->id_garcom = id_garcom;
  Produto->nome_garcom = nome;
  return true;
}

bool TRegrasLancamento::Insere() {
  // The reason for a refusal is only noted inside the transaction. Its message is shown after the
  // block, so the sale's row is not kept locked while a box waits for the user.
  enum class Recusa { Nenhuma, NaoAberta, Vazia, Quantidade, Valor } recusa = Recusa::Nenhuma;
  int item = 0;
  {
    TransacaoBanco t(Conexao);
    // The sale's row lock: a second station launching on the same sale waits
    // here, so both read the status and the line numbers as they really are.
    TQuery s(Conexao);
    // Stays 0 when the table has no sale or its row is gone, so the status test below refuses
    // those cases as well.
    int situacao = 0;
    if (AbreSQL(s, QStringLiteral("select sit_001 from venda where ven_001=:ven_001 and emp_001=:emp for update"),
                {vendaSelecionada, SessaoAtual.iEmp}))
      situacao = s.Fields(0).AsInteger();
    // The sale is tested before the item, so a closed sale is reported even when nothing is
    // pending. The test for an empty Produto has to stand before the ones that read it. The
    // accepted quantity runs from 0.001 to 999999, and the price must be above 0 and at most
    // 99999999.
    if (situacao != 8) recusa = Recusa::NaoAberta;
    else if (!Produto) return false;
    else if (Produto->id_material == 0) recusa = Recusa::Vazia;
    else if (Produto->quantidade < 0.001 || Produto->quantidade > 999999) recusa = Recusa::Quantidade;
    else if (Produto->valor_unit <= 0 || Produto->valor_unit > 99999999) recusa = Recusa::Valor;
    if (recusa == Recusa::Nenhuma) {
      const TProdutoLancamento& p = *Produto;
      const double quantidade = p.quantidade;
      // Stored with a new item as b_70pc_valor_unit, from which MostraVenda takes the green
      // background.
      const bool regra70 = Regra70pc(bExige70pc, p.b_exige_70pc_valor_unit, quantidade);
      double desconto = 0, total = p.valor_total();
      // The equal line is looked for among the lines as they stand under the
      // lock, not in the list on screen: another station may have cancelled it
      // or changed its discount meanwhile.
      std::vector<TLinhaVendaMesa> atuais;
      if (bAgruparItensIguais) atuais = CarregaItensVenda(Conexao, SessaoAtual.iEmp, vendaSelecionada, false);
      // Points into atuais, so that vector must not change while it is in use. Null means that the
      // launch gets an item of its own.
      const TLinhaVendaMesa* igual = nullptr;
      // A product with optionals keeps a line of its own: they are chosen for
      // this launch, and growing an equal line would put them on all of it.
      if (p.opcionais <= 0)
      for (const auto& l : atuais)
        if (l.cod_status == 4 && l.vlrvenda > 0.01 && l.id_material == p.id_material &&
            MesmoValor(l.vlrvenda, p.valor_unit) && l.desconto == 0 && l.tamanho.trimmed() == p.tamanho_padrao &&
            l.item_fracionado == 0) {
          // The first match is enough. With two units at 8.00 on the sale, one more at 8.00 joins
          // them, while the same product at 7.00 starts a new item. A discount, another size or a
          // fractional item also prevents the match.
          igual = &l;
          break;
        }
      TQuery q(Conexao);
      if (igual) {
        // The equal line grows; its total adds in the database, so a launch by
        // another station in between is not lost.
        DefineSQL(q, QStringLiteral(
                         " update vendaitem set ite_002=ITE_002+:quantidade,"
                         "  quantidade_impressao=quantidade_impressao+:quantidade,  ite_011='N', ite_008='N',"
                         "  ite_005=round(coalesce(ite_005, 0)+:valor_total, 2), desconto=:desconto"
                         " where  mat_001=:id_material and ite_001=:item and EMP_001=:emp"
                         "  and ven_001=:id_venda and ite_003 > 0.01 and sit_001 = 4"));
        // Adding 1 to an item of 2 at 8.00 leaves 3 and a total of 24.00. The statement sets
        // ite_008 back to 'N', which lets EnviarCozinha pick the item up again, and raises
        // quantidade_impressao by the added amount only. Its where clause repeats the status and
        // price tests, so an item changed since it was read is not grown.
        AtribuiParametrosPorNome(q, {{QStringLiteral("quantidade"), quantidade},
                                     {QStringLiteral("valor_total"), total},
                                     {QStringLiteral("desconto"), igual->desconto},
                                     {QStringLiteral("id_material"), p.id_material},
                                     {QStringLiteral("item"), igual->nro_item},
                                     {QStringLiteral("emp"), SessaoAtual.iEmp},
                                     {QStringLiteral("id_venda"), vendaSelecionada}});
        q.ExecSQL();
        // Nothing grown (a writer that does not lock the sale changed the line):
        // the launch takes a line of its own rather than vanish.
        if (q.RowsAffected() > 0) item = igual->nro_item;
        else igual = nullptr;
      }
      if (!igual) {
        // Promotions are worked out for new items only. An item that grew keeps its discount,
        // which the match above required to be 0.
        double valorPromocao = 0;
        int tipoDesconto = 0;
        if (DescontoPromocao(p.b_venda_tamanho, p.tamanho_padrao, tipo_venda, p.id_material, valorPromocao,
                             tipoDesconto))
          CalculaDescontoItem(tipoDesconto, desconto, total, valorPromocao, quantidade, p.valor_unit, 0);
        // The line number is taken inside the INSERT, under the sale's lock.
        DefineSQL(q, QStringLiteral(
                         "insert into vendaitem (emp_001, ven_001, mat_001, ite_002, ite_003, ite_005, ite_006,"
                         " ite_001, gar_001, ite_013, ite_012, sit_001, ite_011, ite_008, tamanho, b_venda_tamanho,"
                         " item_fracionado, quantidade_impressao, desconto, b_70pc_valor_unit)"
                         " values (:emp, :id_venda, :id_material, :quantidade, :valor_unit, :valor_total,"
                         " :observacao, (select coalesce(max(ite_001), 0) + 1 from vendaitem"
                         "  where emp_001 = :emp and ven_001 = :id_venda),"
                         " :id_garcom, :cod_impressora, 'N', 4, 'N', 'N', :tamanho, :b_venda_tamanho, null,"
                         " :quantidade, :desconto, :b_70pc) returning ite_001"));
        // The total and the discount are rounded at this point, after the promotion has been
        // worked out, and the note is cut to 200 characters. A waiter id of 0 is stored as null.
        AtribuiParametrosPorNome(
            q, {{QStringLiteral("emp"), SessaoAtual.iEmp},
                {QStringLiteral("id_venda"), vendaSelecionada},
                {QStringLiteral("id_material"), p.id_material},
                {QStringLiteral("quantidade"), quantidade},
                {QStringLiteral("valor_unit"), p.valor_unit},
                {QStringLiteral("valor_total"), ArredondaDinheiro(total)},
                {QStringLiteral("observacao"), p.observacao.left(200)},
                {QStringLiteral("id_garcom"), p.id_garcom ? QVariant(p.id_garcom) : QVariant()},
                {QStringLiteral("cod_impressora"), p.cod_impressora},
                {QStringLiteral("tamanho"), p.tamanho_padrao},
                {QStringLiteral("b_venda_tamanho"), p.b_venda_tamanho},
                {QStringLiteral("desconto"), ArredondaDinheiro(desconto)},
                {QStringLiteral("b_70pc"), regra70}});
        // Opened as a query because the insert returns the number it took. With 7 as the highest
        // number the new item is 8, and the first item of an empty sale is 0 + 1 = 1.
        q.Open();
        item = q.Fields(0).AsInteger();
      }
      // A line with optionals goes to production only once they are chosen
      // (MarcaProducaoLancado, after their dialog): flagged now, the production
      // tick would print it while the dialog is still open, without them.
      if (bImprimirItemAuto && p.opcionais <= 0) MarcaProducao(item, p.id_material);
      // Runs before the commit so that the new item and the sale's recalculated total become
      // visible to other stations together.
      CalculaTotalVenda(Conexao, SessaoAtual.iEmp, vendaSelecionada);
      t.Commit();
    }
  }
  // A refusal leaves Produto as it was, so the user can correct the quantity or the price and try
  // again.
  switch (recusa) {
    case Recusa::NaoAberta:
      MostraInformacao(QStringLiteral("NÃO É POSSÍVEL LANÇAR PRODUTOS, A MESA NÃO ESTÁ ABERTA!"));
      return false;
    case Recusa::Vazia: MostraInformacao(QStringLiteral("Não foi informado nenhum item a adicionar!")); return false;
    case Recusa::Quantidade: MostraInformacao(QStringLiteral("Quantidade inválida!")); return false;
    case Recusa::Valor: MostraInformacao(QStringLiteral("Valor unitário inválido!")); return false;
    case Recusa::Nenhuma: break;
  }
  // Copies of what the later steps need, since Produto is dropped below. btInserirClick opens the
  // optionals for item_lancado, and MarcaProducaoLancado then uses both values.
  item_lancado = item;
  material_lancado = Produto->id_material;
  producao_pendente = bImprimirItemAuto && Produto->opcionais > 0;
  // Reads the product and its quantity, so it has to come before the reset. It also runs after the
  // commit, when the item is already stored.
  Servicos.AvisaEsoqueMinimo(Produto->id_material, tipo_venda, Produto->quantidade);
  Produto.reset();
  Atualiza();
  return true;
}

// Sets the flag that sends one item to production. It opens no transaction of its own: called from
// Insere it is committed together with the item, and from MarcaProducaoLancado it stands alone.
void TRegrasLancamento::MarcaProducao(int item, int id_material) {
  TQuery m(Conexao);
  DefineSQL(m, QStringLiteral(" update vendaitem set  ite_011='S'  where mat_001=:id_material"
                              "           and ite_001=:item and emp_001=:emp   and ven_001=:id_venda"));
  AtribuiParametrosPorNome(m, {{QStringLiteral("id_material"), id_material},
                               {QStringLiteral("item"), item},
                               {QStringLiteral("emp"), SessaoAtual.iEmp},
                               {QStringLiteral("id_venda"), vendaSelecionada}});
  m.ExecSQL();
}

void TRegrasLancamento::MarcaProducaoLancado() {
  if (!producao_pendente) return;
  // Cleared before the write, so a second call does nothing until another product with optionals
  // is launched.
  producao_pendente = false;
  MarcaProducao(item_lancado, material_lancado);
  Atualiza();
}

// Sends the items that production has not yet had, after an optional choice of items to print
// again. When the password is refused or the choice is cancelled, the new items are still sent.
void TRegrasLancamento::EnviarCozinha(bool reimpressao) {
  if (Itens.empty()) {
    MostraInformacao(QStringLiteral("Esta venda não possui itens!"));
    return;
  }
  int autorizou = 0;
  // The password is asked only for a reprint, as the first operand stops the test otherwise. A Tag
  // of 1 means the choice was confirmed, and only then is it written.
  if (reimpressao && Servicos.ConfirmacaoSenha(QStringLiteral("b_permite_reimpressao_mesa_comanda"), autorizou)) {
    TfrmControleMesaImpressaoCozinha dlg(nullptr, Conexao, vendaSelecionada);
    ExecutaModal(dlg);
    if (dlg.Tag == 1) dlg.Regras.Grava();
  }
  {
    TransacaoBanco t(Conexao);
    TQuery q(Conexao);
    // Limited to items with ite_008 = 'N', the state Insere gives to a new or grown item, so the
    // others are not flagged again.
    DefineSQL(q, QStringLiteral("UPDATE VENDAITEM SET ITE_011 = 'S' where   ven_001 = :V and emp_001 = :E"
                                " and ite_008 = 'N' "));
    AtribuiParametrosPorNome(q, {{QStringLiteral("V"), vendaSelecionada}, {QStringLiteral("E"), SessaoAtual.iEmp}});
    q.ExecSQL();
    t.Commit();
  }
  // Has to follow the commit above, so that the print tick finds the flags already stored.
  if (ImprimeProducao) ImprimeProducao();
  CalculaTotalVenda(Conexao, SessaoAtual.iEmp, vendaSelecionada);
  Atualiza();
}

// ---- the window

TfrmControlemesalancamento::TfrmControlemesalancamento(QWidget* Sender, TServicosMenu& servicos,
                                                       int numero_mesa_comanda, const QString& tipo_filtro,
                                                       bool exige_garcom, int id_garcom)
    : QDialog(Sender, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      Regras(servicos.Conexao, servicos, numero_mesa_comanda, tipo_filtro, exige_garcom, id_garcom) {
  // The window flags passed to QDialog ask for a title bar but no close button, which fits the way
  // keyPressEvent ignores Escape.
  setObjectName(QStringLiteral("frmControlemesalancamento"));
  setWindowTitle(QStringLiteral("Lançamento de produtos"));
  resize(1000, 650);
  auto* raiz = new QVBoxLayout(this);
  lbTitulo = new QLabel(this);
  lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
  QFont f = lbTitulo->font();
  f.setPointSize(f.pointSize() + 8);
  f.setBold(true);
  lbTitulo->setFont(f);
  raiz->addWidget(lbTitulo);

  auto* linha = new QHBoxLayout;
  raiz->addLayout(linha);
  auto campo = [&](const QString& rotulo, QWidget* w) {
    auto* c = new QVBoxLayout;
    c->addWidget(new QLabel(rotulo, this));
    c->addWidget(w);
    linha->addLayout(c);
  };
  edProduto = new QLineEdit(this);
  edProduto->setObjectName(QStringLiteral("edProduto"));
  btBuscaProduto = new QPushButton(QStringLiteral("..."), this);
  btBuscaProduto->setObjectName(QStringLiteral("btBuscaProduto"));
  edQtde = new QDoubleSpinBox(this);
  edQtde->setObjectName(QStringLiteral("edQtde"));
  edQtde->setDecimals(3);
  edQtde->setRange(0, 999);
  edValor = new QDoubleSpinBox(this);
  edValor->setObjectName(QStringLiteral("edValor"));
  edValor->setDecimals(2);
  edValor->setRange(0, 9999.99);
  edGarcom = new QLineEdit(this);
  edGarcom->setObjectName(QStringLiteral("edGarcom"));
  lbNomeGarcom = new QLabel(this);
  lbNomeGarcom->setObjectName(QStringLiteral("lbNomeGarcom"));
  cbImpressora = new QComboBox(this);
  cbImpressora->setObjectName(QStringLiteral("cbImpressora"));
  // The position in this list is the value stored as cod_impressora, so the order of
  // LocaisProducao must not change under items already saved.
  cbImpressora->addItems(LocaisProducao());
  edObservacao = new QLineEdit(this);
  edObservacao->setObjectName(QStringLiteral("edObservacao"));
  edObservacao->setMaxLength(200);
  btInserir = new QPushButton(QStringLiteral("Inserir"), this);
  btInserir->setObjectName(QStringLiteral("btInserir"));
  btInserir->setToolTip(QStringLiteral("Inserir item"));
  campo(QStringLiteral("Produto [F2]"), edProduto);
  linha->addWidget(btBuscaProduto, 0, Qt::AlignBottom);
  campo(QStringLiteral("Qtde."), edQtde);
  campo(QStringLiteral("Valor"), edValor);
  campo(QStringLiteral("Garçom"), edGarcom);
  linha->addWidget(lbNomeGarcom, 0, Qt::AlignBottom);
  campo(QStringLiteral("Impressora"), cbImpressora);
  campo(QStringLiteral("Observações"), edObservacao);
  linha->addWidget(btInserir, 0, Qt::AlignBottom);
  lbDescricaoProduto = new QLabel(this);
  lbDescricaoProduto->setObjectName(QStringLiteral("lbDescricaoProduto"));
  raiz->addWidget(lbDescricaoProduto);

  gdItens = new QTableWidget(0, 6, this);
  gdItens->setObjectName(QStringLiteral("gdItens"));
  gdItens->setHorizontalHeaderLabels({QStringLiteral("Produto"), QStringLiteral("Valor Unit."), QStringLiteral("Qtde."),
                                      QStringLiteral("Valor Total"), QStringLiteral("Data/Hora"),
                                      QStringLiteral("Garçom")});
  gdItens->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  gdItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gdItens->setSelectionBehavior(QAbstractItemView::SelectRows);
  raiz->addWidget(gdItens, 1);

  auto* rodape = new QHBoxLayout;
  raiz->addLayout(rodape);
  auto rotulo = [&](const char* nome, const QString& texto) {
    auto* l = new QLabel(texto, this);
    l->setObjectName(QString::fromLatin1(nome));
    rodape->addWidget(l);
    return l;
  };
  lbTotalItens = rotulo("lbTotalItens", {});
  lbDescontoItens = rotulo("lbDescontoItens", {});
  lbPessoas = rotulo("lbPessoas", {});
  lbTotalVenda = rotulo("lbTotalVenda", QStringLiteral("TOTAL VENDAS:"));
  lbValorTotalVenda = rotulo("lbValorTotalVenda", {});
  lbAntecipado = rotulo("lbAntecipado", QStringLiteral("Pagamento Antecipado:"));
  lbValorAntecipado = rotulo("lbValorAntecipado", {});
  lbPagar = rotulo("lbPagar", QStringLiteral("TOTAL À PAGAR:"));
  lbValorPagar = rotulo("lbValorPagar", {});
  btReimprimir = new QPushButton(QStringLiteral("Reimprimir Produtos [F7]"), this);
  btReimprimir->setObjectName(QStringLiteral("btReimprimir"));
  btSalvarFechar = new QPushButton(QStringLiteral("Salvar e Fechar [F12]"), this);
  btSalvarFechar->setObjectName(QStringLiteral("btSalvarFechar"));
  btCliente = new QPushButton(QStringLiteral("Cliente"), this);
  btCliente->setObjectName(QStringLiteral("btCliente"));
  btPagamentoParcial = new QPushButton(QStringLiteral("&Pagamento parcial [F10]"), this);
  btPagamentoParcial->setObjectName(QStringLiteral("btPagamentoParcial"));
  btPreFechamento = new QPushButton(QStringLiteral("&Pré fechamento [F5]"), this);
  btPreFechamento->setObjectName(QStringLiteral("btPreFechamento"));
  rodape->addStretch();
  auto* painel = new QHBoxLayout;
  raiz->addLayout(painel);
  // Must run before the connects below, which use buttons that this constructor does not create
  // itself, such as btInserirItem and btFechar.
  CriaAcoes(painel);

  const bool mesa = Regras.tipo_venda == QLatin1String("M");
  lbTitulo->setText((mesa ? QStringLiteral("MESA ") : QStringLiteral("COMANDA ")) + QString::number(Regras.numero));
  for (QLabel* l : {lbTotalVenda, lbValorTotalVenda, lbAntecipado, lbValorAntecipado, lbPagar, lbValorPagar})
    l->setVisible(!Regras.bOcultarValores);
  // When a waiter is required, SaiCodigo fills in the one chosen for this window, so the field is
  // not open for typing.
  edGarcom->setEnabled(!Regras.bExigeGarconLancarItem);

  // editingFinished comes both with Enter and when the focus leaves, so a scanner that ends with
  // Enter and a user who tabs on start the same lookup.
  connect(edProduto, &QLineEdit::editingFinished, this, Evento([this] { edProdutoExit(); }));
  connect(btInserir, &QPushButton::clicked, this, Evento([this] { btInserirClick(); }));
  connect(btReimprimir, &QPushButton::clicked, this, Evento([this] { btReimprimirClick(); }));
  connect(btBuscaProduto, &QPushButton::clicked, this, Evento([this] { btBuscaProdutoClick(); }));
  // Only closes the window: each item was already written when it was inserted. A product still
  // pending in the fields is not saved by it.
  connect(btSalvarFechar, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCliente, &QPushButton::clicked, this, Evento([this] { acClienteExecute(); }));
  connect(btPagamentoParcial, &QPushButton::clicked, this, Evento([this] { acPagamentoAntecipadoExecute(); }));
  connect(btPreFechamento, &QPushButton::clicked, this, Evento([this] { acPreFechamentoExecute(); }));
  connect(edQtde, &QDoubleSpinBox::valueChanged, this, Evento([this] { edQtdeChange(); }));
  connect(edGarcom, &QLineEdit::editingFinished, this, Evento([this] { edGarcomExit(); }));
  connect(btInserirItem, &QPushButton::clicked, this, Evento([this] { btBuscaProdutoClick(); }));
  connect(btFechar, &QPushButton::clicked, this, Evento([this] { acFecharExecute(); }));
  connect(btTransferirMesa, &QPushButton::clicked, this, Evento([this] { acTransferirMesaExecute(); }));
  connect(btJuntar, &QPushButton::clicked, this, Evento([this] { acJuntarExecute(); }));
  connect(btCancelarMesa, &QPushButton::clicked, this, Evento([this] { acCancelarMesaExecute(); }));
  connect(btFracionado, &QPushButton::clicked, this, Evento([this] { acFracionadoExecute(); }));
  connect(btReservar, &QPushButton::clicked, this, Evento([this] { acReservarExecute(); }));
  connect(btMesaComanda, &QPushButton::clicked, this, Evento([this] { acMesaComandaExecute(); }));
  // This button and the four after it differ only in the mode they pass; the handler is shared.
  connect(btCancelarItem, &QPushButton::clicked, this, Evento([this] { acItensAcoesExecute(kModoCancelamento); }));
  connect(btDesconto, &QPushButton::clicked, this, Evento([this] { acItensAcoesExecute(kModoDesconto); }));
  connect(btObs, &QPushButton::clicked, this, Evento([this] { acItensAcoesExecute(kModoObservacao); }));
  connect(btOpcionais, &QPushButton::clicked, this, Evento([this] { acItensAcoesExecute(kModoOpcionais); }));
  connect(btQuantidade, &QPushButton::clicked, this, Evento([this] { acItensAcoesExecute(kModoQuantidade); }));
  connect(btTransferirItem, &QPushButton::clicked, this, Evento([this] { acTransferirItemExecute(); }));
  // Starts with no product and blank fields. MostraVenda can paint at once, because the
  // constructor of Regras has already loaded the sale.
  FechaLookup();
  MostraVenda();
}

TfrmControlemesalancamento::~TfrmControlemesalancamento() = default;

void TfrmControlemesalancamento::keyPressEvent(QKeyEvent* e) {
  // A key runs its action only while the action's button is enabled.
  auto aciona = [](QPushButton* b) {
    if (b->isEnabled()) b->click();
  };
  // Control combinations are dealt with first and do not reach the plain keys below, so Control
  // with F12 does not close the window through that branch.
  if (e->modifiers() & Qt::ControlModifier) {
    switch (e->key()) {
      // Calls the method without going through a button, hence the ExecutaEvento around it; the
      // other keys reach their wrapped slots through click. The method itself returns at once when
      // there is no sale.
      case Qt::Key_C: return ExecutaEvento([this] { acClienteExecute(); });
      case Qt::Key_W: return aciona(btCancelarMesa);
      case Qt::Key_E: return aciona(btDesconto);
      case Qt::Key_S: return aciona(btObs);
      case Qt::Key_F: return aciona(btReservar);
      case Qt::Key_O: return aciona(btOpcionais);
      case Qt::Key_T: return aciona(btTransferirItem);
      case Qt::Key_Q: return aciona(btQuantidade);
      default: return QDialog::keyPressEvent(e);
    }
  }
  switch (e->key()) {
    case Qt::Key_F2: return aciona(btInserirItem);
    case Qt::Key_F3: return aciona(btCancelarItem);
    case Qt::Key_F5: return aciona(btPreFechamento);
    case Qt::Key_F6: return aciona(btFechar);
    case Qt::Key_F7: return aciona(btReimprimir);
    case Qt::Key_F8: return aciona(btTransferirMesa);
    case Qt::Key_F9: return aciona(btJuntar);
    case Qt::Key_F10: return aciona(btPagamentoParcial);
    case Qt::Key_F11: return aciona(btFracionado);
    case Qt::Key_F12: return accept();
    case Qt::Key_Escape: return;  // the window closes only through "Salvar e Fechar"
    case Qt::Key_Return:
    case Qt::Key_Enter:
      focusNextChild();
      return;
    default: QDialog::keyPressEvent(e);
  }
}

void TfrmControlemesalancamento::FechaLookup() {
  // Reset first, so a change signal from one of the fields finds no product to alter.
  Regras.Produto.reset();
  edQtde->blockSignals(true);
  edQtde->setValue(0);
  edQtde->blockSignals(false);
  edValor->setValue(0);
  edValor->setEnabled(false);
  edObservacao->clear();
  // Shows no printer while no product is open; btInserirClick turns this -1 into 0.
  cbImpressora->setCurrentIndex(-1);
  lbDescricaoProduto->clear();
}

// Needs a pending product, as it dereferences Produto without a test. edProdutoExit calls it only
// after SaiCodigo has returned true.
void TfrmControlemesalancamento::MostraLookup() {
  const auto& p = *Regras.Produto;
  // Without the block, setting the quantity would run edQtdeChange, which recalculates the price
  // of a product that is only being displayed.
  edQtde->blockSignals(true);
  edQtde->setValue(std::min(p.quantidade, 999.0));
  edQtde->blockSignals(false);
  // A weight taken from the scale cannot be typed over. The same product stays editable on a
  // station that does not use a scale.
  edQtde->setEnabled(!(p.b_peso_balanca && Regras.bUtilizaBalanca));
  edValor->setValue(p.valor_unit);
  edValor->setEnabled(Regras.ValorUnitarioEditavel);
  edGarcom->setText(p.id_garcom ? QString::number(p.id_garcom) : QString());
  lbNomeGarcom->setText(p.nome_garcom);
  cbImpressora->setCurrentIndex(p.cod_impressora);
  lbDescricaoProduto->setText(p.descricao);
}

void TfrmControlemesalancamento::edProdutoExit() {
  if (!Regras.SaiCodigo(edProduto->text())) {
    FechaLookup();
    // Emptied so that the rejected code is not looked up, and its message not shown, again the
    // next time the field loses the focus.
    if (!edProduto->text().trimmed().isEmpty()) edProduto->clear();
    return;
  }
  MostraLookup();
  // Goes to the first field that is open: a weighed product with a fixed price leads straight to
  // the observation.
  if (edQtde->isEnabled()) edQtde->setFocus();
  else if (edValor->isEnabled()) edValor->setFocus();
  else edObservacao->setFocus();
}

void TfrmControlemesalancamento::edQtdeChange() {
  // The box can change while no product is open, and the line that reads valor_unit below would
  // then have nothing to read.
  if (!Regras.Produto) return;
  Regras.AlteraQuantidade(edQtde->value());
  edValor->setValue(Regras.Produto->valor_unit);
}

void TfrmControlemesalancamento::edGarcomExit() {
  if (!Regras.Produto || edGarcom->text().trimmed().isEmpty()) return;
  // A text that is not a number converts to 0 and is looked up as that id. After a refusal both
  // the field and the name are blanked, in step with the rules, which have cleared the waiter.
  if (!Regras.AlteraGarcom(edGarcom->text().trimmed().toInt())) {
    edGarcom->clear();
    lbNomeGarcom->clear();
    return;
  }
  lbNomeGarcom->setText(Regras.Produto->nome_garcom);
}

void TfrmControlemesalancamento::btInserirClick() {
  if (Regras.Produto) {
    auto& p = *Regras.Produto;
    // A disabled box is not read back, so a scale's weight and a fixed price keep the value the
    // rules gave them instead of the one limited by the box's range and decimals.
    if (edQtde->isEnabled()) p.quantidade = edQtde->value();
    if (edValor->isEnabled()) p.valor_unit = edValor->value();
    p.observacao = edObservacao->text();
    // The combo has index -1 when nothing is selected, and that is stored as 0.
    p.cod_impressora = std::max(0, cbImpressora->currentIndex());
  }
  // Noted before Insere, which drops Produto when it succeeds.
  const bool opcionais = Regras.Produto && Regras.Produto->opcionais > 0;
  if (!Regras.Insere()) {
    edProduto->setFocus();
    return;
  }
  // A product with optionals: they are chosen at once, on the line just written.
  if (opcionais) {
    AcaoItensVenda(Regras.Servicos, this, Regras.vendaSelecionada, Regras.tipo_venda, 4, Regras.item_lancado);
    Regras.MarcaProducaoLancado();
  }
  FechaLookup();
  edProduto->clear();
  edProduto->setFocus();
  // MostraLookup may have disabled the box for a weighed product, and FechaLookup does not enable
  // it again.
  edQtde->setEnabled(true);
  // Only repaints, since Insere has already reloaded the sale, and MarcaProducaoLancado did so
  // again if an item was pending.
  MostraVenda();
}

void TfrmControlemesalancamento::btReimprimirClick() {
  Regras.EnviarCozinha(true);
  MostraVenda();
}

void TfrmControlemesalancamento::btBuscaProdutoClick() {
  // The filter offers only products with sit_001 = 4, so an inactive one cannot be picked,
  // although its code can still be typed and gets its message. The value returned is MAT_004, the
  // same code AbreProduto searches by.
  TfrmBuscaRegistro busca(this,
                          QStringLiteral("select MAT.MAT_001, MAT.MAT_004, MAT.MAT_003, CAT.CAT_002, UNI.UNI_002,"
                                         " MAT.MAT_008 from MATERIAIS MAT"
                                         " left join UNIDADES UNI on UNI.EMP_001 = MAT.EMP_001 and"
                                         " UNI.UNI_001 = MAT.UNI_001"
                                         " left join CATEGORIA CAT on CAT.EMP_001 = MAT.EMP_001 and"
                                         " CAT.CAT_001 = MAT.CAT_001"),
                          {1, 2, 3, 4, 5},
                          {QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Categoria"),
                           QStringLiteral("Unidade"), QStringLiteral("Preço")},
                          1, 1, QStringLiteral(" mat.sit_001=4 and MAT.emp_001=%1").arg(SessaoAtual.iEmp), 800, 500,
                          false, QStringLiteral("MAT_004"));
  ExecutaModal(busca);
  if (busca.Tag != 1) return;
  edProduto->setText(busca.valor_retorno.toString());
  // setText does not emit editingFinished, so the lookup is started by hand.
  edProdutoExit();
}

// Paints from what Regras holds and reads nothing from the database, so a caller that changed the
// sale has to run Atualiza first.
void TfrmControlemesalancamento::MostraVenda() {
  const auto& br = FormatoBR();
  // Setting the count removes surplus rows when the sale has become shorter; the remaining cells
  // are replaced one by one below.
  gdItens->setRowCount(int(Regras.Itens.size()));
  for (int r = 0; r < int(Regras.Itens.size()); ++r) {
    const TLinhaVendaMesa& l = Regras.Itens[std::size_t(r)];
    QString produto = l.descricao_item;
    // Optionals and notes are put under the product's name as indented lines in the same cell,
    // which is why the row heights are adjusted after the loop.
    for (const auto& o : Regras.ObsOpcionais)
      if (o.nro_item == l.nro_item) produto += QStringLiteral("\n    ") + o.descricao;
    const QStringList textos{produto,
                             br.FormataValor(l.vlrvenda),
                             br.FormataNumero(l.qtdevenda, 3),
                             br.FormataValor(l.valor_total),
                             l.data_hora_lancamento.toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                             l.nome_garcom};
    // Discounted lines in the discount colour, lines priced by the 70 % rule green.
    const QColor cor = l.desconto != 0 ? QColor(255, 220, 180)
                       : l.b_70pc_valor_unit ? QColor(100, 255, 100)
                                             : QColor();
    for (int c = 0; c < textos.size(); ++c) {
      // The table takes ownership of the item, and setItem deletes the one that was in the cell
      // before.
      auto* it = new QTableWidgetItem(textos[c]);
      // An invalid colour stands for the normal background. The discount is tested first, so a
      // discounted item under the 70 % rule shows the discount colour.
      if (cor.isValid()) it->setBackground(cor);
      gdItens->setItem(r, c, it);
    }
  }
  gdItens->resizeRowsToContents();
  lbTotalItens->setText(QStringLiteral("Quantidades de Itens: ") + br.FormataNumero(Regras.Totais.total_itens, 3));
  lbDescontoItens->setText(QStringLiteral("Desconto Itens: ") + br.FormataValor(Regras.Totais.total_desconto));
  lbPessoas->setText(QStringLiteral("Quantidade de pessoas: ") + QString::number(Regras.Venda.nro_pessoas));
  lbValorTotalVenda->setText(br.FormataValor(Regras.Venda.valor_venda));
  lbValorAntecipado->setText(br.FormataValor(Regras.Venda.valor_antecipado));
  lbValorPagar->setText(br.FormataValor(Regras.Venda.valor_pendente));
  // Left to the end so that the buttons follow the same state that has just been painted.
  HabilitaAcoes();
}

void TfrmControlemesalancamento::acPreFechamentoExecute() {
  if (!Regras.vendaSelecionada) {
    MostraInformacao(QStringLiteral("Esta venda não possui itens!"));
    return;
  }
  const bool pre = ExecutaPreFechamento(this, Regras.Servicos, Regras.tipo_venda, Regras.numero);
  // Reloaded whatever the result, so the screen shows the sale as it stands in the database even
  // if the step was abandoned.
  Regras.Atualiza();
  MostraVenda();
  // A pre-billed sale takes no more items here.
  if (pre) accept();
}

void TfrmControlemesalancamento::acPagamentoAntecipadoExecute() {
  // Returns without a message. Status 8 is the same one Insere demands before it accepts an item.
  if (!Regras.vendaSelecionada || Regras.Venda.status != 8) return;
  AbrePagamentoAntecipado(this, Regras.Servicos, Regras.vendaSelecionada, false);
  Regras.Atualiza();
  MostraVenda();
}

void TfrmControlemesalancamento::acClienteExecute() {
  // Any selected sale will do here, whatever its status, unlike the advance payment above.
  if (!Regras.vendaSelecionada) return;
  AbreControleMesaPessoas(this, Regras.vendaSelecionada);
  Regras.Atualiza();
  MostraVenda();
}
