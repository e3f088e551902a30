/*
 * Runs the touch map of tables and tabs: it loads their tiles, works out what may be done with the
 * selected one and carries the action out against the database. TRegrasVendaTouch holds the tiles,
 * the selection and the lines of the selected sale; Atualiza reloads the tiles and ends in
 * Seleciona, which brings the lines and the allowed actions up to date. TfrmVendaTouch forwards
 * taps, keys and a 30-second timer to the rules and redraws through AtualizaTela. A reload
 * replaces the tile list, so actions that open a dialog first copy what they need from the tile.
 */
#include "uVendaTouch.h"

#include <algorithm>
#include <set>

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uAtalhosJanela.h"
#include "Transacao.h"
#include "uComandaUtilizavel.h"
#include "uControleMesaRenomear.h"
#include "uConfiguracao.h"
#include "uControleMesaFechamento.h"
#include "uControleMesaItensAcoes.h"
#include "uControleMesaJuntarTransferir.h"
#include "uControleMesaPagamentoAntecipado.h"
#include "uControleMesaRelatorios.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"
#include "uFuncoesCaixa.h"
#include "uMenu.h"
#include "uMenuServicos.h"
#include "uTransferenciaitem.h"
#include "uTravaVenda.h"
#include "uVendaTouchAbertura.h"
#include "uVendaTouchInsercao.h"

// Returns the tables and occupied tabs of one company in a single list, tables first and by number
// within each kind. A free table still has a tile; a tab appears only through its sale, so a free
// tab has none and is opened by typing its number.
std::vector<TTileTouch> CarregaTilesTouch(QSqlDatabase conexao, int empresa) {
  // Line counts come grouped per sale in the same statement.
  const QString ocupada = CondicaoVendaOcupada();
  // The occupied-sale test stands in the ON part of the left join: in the WHERE it would drop the
  // free tables, whose sale columns are null. The status comes from the sale when there is one and
  // from the table otherwise, and a sale with sit_001 = 1 and ven_015 = 1 is turned into 15. A
  // sale without lines has no row in c, hence the coalesce to 0.
  const QString sql = QStringLiteral(
      "with c as (select ven_001, count(*) filter (where sit_001 = 4) as itens,"
      "  count(*) filter (where sit_001 = 2) as cancelados from vendaitem where emp_001 = :id_empresa"
      "  group by ven_001)"
      " select 0 as ordem, m.mes_003 as nro_mesa, m.mes_001 as id_mesa, v.ven_001 as id_venda,"
      "  case when v.ven_001 is null then m.sit_001 when v.sit_001 = 1 and v.ven_015 = 1 then 15"
      "   else v.sit_001 end as status, coalesce(v.ven_024, 'M') as tipo_venda,"
      "  trim(trim(m.mes_003::text) || ' ' || coalesce(v.ven_027, '')) as nro_nome_mesa, v.ven_027 as obs_mesa,"
      "  coalesce(v.ven_009, 0) as valor_venda, coalesce(c.itens, 0), coalesce(c.cancelados, 0),"
      "  v.id_garcom_abertura"
      " from mesa m left join venda v on v.ven_025 = m.mes_001 and v.emp_001 = m.emp_001 and v.ven_024 = 'M' and ") +
      ocupada + QStringLiteral(
      " left join c on c.ven_001 = v.ven_001"
      " where m.emp_001 = :id_empresa and m.sit_001 in (4, 19)"
      " union all"
      " select 1, v.ven_026, null, v.ven_001,"
      "  case when v.sit_001 = 1 and v.ven_015 = 1 then 15 else v.sit_001 end, v.ven_024,"
      "  trim(trim(v.ven_026::text) || ' ' || coalesce(v.ven_027, '')), v.ven_027, coalesce(v.ven_009, 0),"
      "  coalesce(c.itens, 0), coalesce(c.cancelados, 0), v.id_garcom_abertura"
      " from venda v left join c on c.ven_001 = v.ven_001"
      " where v.emp_001 = :id_empresa and v.ven_024 = 'C' and ") +
      ocupada + QStringLiteral(" order by 1, 2");
  TQuery q(conexao);
  DefineSQL(q, sql);
  AtribuiParametrosPorNome(q, {{QStringLiteral("id_empresa"), empresa}});
  q.Open();
  std::vector<TTileTouch> r;
  for (; !q.Eof(); q.Next()) {
    TTileTouch t;
    // Fields are read by position, since some columns carry no alias; both halves of the union and
    // these reads must keep the same order.
    t.ordem = q.Fields(0).AsInteger();
    t.nro_mesa = q.Fields(1).AsInteger();
    t.id_mesa = q.Fields(2).AsInteger();
    t.id_venda = q.Fields(3).AsInteger();
    t.status = q.Fields(4).AsInteger();
    t.tipo_venda = q.Fields(5).AsString();
    t.nro_nome_mesa = q.Fields(6).AsString();
    t.obs_mesa = q.Fields(7).AsString();
    t.valor_venda = q.Fields(8).AsFloat();
    t.nro_itens = q.Fields(9).AsInteger();
    t.nro_itens_cacelados = q.Fields(10).AsInteger();
    t.id_garcom_abertura = q.Fields(11).AsInteger();
    r.push_back(std::move(t));
  }
  return r;
}

// Decides the allowed actions from the tile alone, without asking the database. A free or reserved
// table can only be opened, a pre-billed sale can be closed, reopened, cancelled or renamed but
// takes no more items, and 15 can only be released. An open tab with lines gets cancela_item but
// neither transfer, because both need a table.
TAcoesTouch AcoesTouchPorStatus(bool sem_tiles, int status, const QString& tipo_venda, bool tem_itens) {
  TAcoesTouch a;
  if (sem_tiles) return a;
  const bool mesa = tipo_venda == QLatin1String("M");
  switch (status) {
    case 4:
    case 19: a.abertura = true; break;
    case 8:
      a.prefechamento = a.fechamento = a.pagamento = a.cancela_venda = a.inserir = a.renomear = true;
      a.transf_mesa = mesa;
      a.cancela_item = tem_itens;
      a.transf_item = tem_itens && mesa;
      break;
    case 21: a.fechamento = a.reabrir = a.cancela_venda = a.renomear = true; break;
    case 15: a.liberar = true; break;
    default: break;
  }
  return a;
}

// Looks for the brand whose code equals the menu title, ignoring case and outer spaces. Settings
// named after the code override the built-in values one by one, so a code listed only in
// TOUCHMARCAS works too, starting from empty texts. Without a match the loop ends and encontrada
// is not set.
TMarcaTouch MarcaTouch(const QString& titulo_menu) {
  // The brands are data: the codes, and per code its firm, phones, site and the
  // caption pattern (%EMPRESA%, %FONES%, %SITE%, and upper-cased %EMPRESA_M%,
  // %SITE_M%); an empty pattern leaves the caption alone.
  struct Padrao {
    const char *codigo, *empresa, *titulo;
  };
  static const Padrao padroes[] = {
      {"HOLVEX", "Tamberg", "HOLVEX RESTAURANTE  |  %EMPRESA_M% FONE: %FONES%  |  %SITE_M%"},
      {"PELVARO", "Pelvaro", ""},
      {"SARNEL", "Sarnel", "SARNEL | %EMPRESA% %FONES%"},
      {"BRISEL", "Pelvaro", ""},
  };
  QStringList codigos;
  for (const auto& p : padroes) codigos << QString::fromLatin1(p.codigo);
  const QStringList lista = LerConfigTexto(QStringLiteral("TOUCHMARCAS"), codigos.join(QLatin1Char(';')))
                                .split(QLatin1Char(';'), Qt::SkipEmptyParts);
  const QString chave = titulo_menu.trimmed().toUpper();
  TMarcaTouch m;
  for (const QString& c0 : lista) {
    const QString c = c0.trimmed().toUpper();
    if (c != chave) continue;
    QString empresa, titulo;
    for (const auto& p : padroes)
      if (c == QLatin1String(p.codigo)) empresa = QString::fromLatin1(p.empresa), titulo = QString::fromLatin1(p.titulo);
    const QString base = QStringLiteral("TOUCHMARCA_") + c;
    empresa = LerConfigTexto(base + QStringLiteral("_EMPRESA"), empresa);
    const QString fones = LerConfigTexto(base + QStringLiteral("_FONES"), QString());
    const QString site = LerConfigTexto(base + QStringLiteral("_SITE"), QString());
    titulo = LerConfigTexto(base + QStringLiteral("_TITULO"), titulo);
    m.encontrada = true;
    m.sInfoDevSistema1 = QStringLiteral("Sistema desenvolvido por ") + empresa + QLatin1Char(' ') + fones;
    m.sInfoDevSistema2 =
        QStringLiteral("Sistema desenvolvido por ") + empresa + QStringLiteral(" \nFones: ") + fones;
    m.sSiteDevSistema = site;
    // The placeholders are replaced one after the other. "%EMPRESA% %FONES%" with firm Abc and
    // phones 123 becomes "Abc 123"; the _M forms differ before the closing sign, so the plain
    // replacement does not touch them.
    titulo.replace(QStringLiteral("%EMPRESA_M%"), empresa.toUpper())
        .replace(QStringLiteral("%SITE_M%"), site.toUpper())
        .replace(QStringLiteral("%EMPRESA%"), empresa)
        .replace(QStringLiteral("%FONES%"), fones)
        .replace(QStringLiteral("%SITE%"), site);
    m.titulo = titulo;
    break;
  }
  return m;
}

// ---- rules

TRegrasVendaTouch::TRegrasVendaTouch(QSqlDatabase conexao, TServicosMenu& servicos)
    : Conexao(conexao), Servicos(servicos), Mapa(conexao, servicos, QStringLiteral("M")) {
  // The user's rights and the settings are read once, while the object is built, so a change made
  // elsewhere shows only when the screen is opened again. A column name can't be bound as a
  // parameter and is joined into the text; the calls below pass literals only.
  const auto direito = [](bool& campo, const char* coluna) {
    BuscaBoolean(campo, QStringLiteral("select ") + QString::fromLatin1(coluna) +
                            QStringLiteral(" from usuarios where usu_001=:U"),
                 {}, false, {SessaoAtual.iUsuario});
  };
  direito(acesso_mesa_usuario, "b_acesso_venda_mesa");
  direito(acesso_comanda_usuario, "b_acesso_venda_comanda");
  direito(acesso_touch_usuario, "b_acesso_venda_touch");
  direito(bReabrirUsuario, "b_reabrir_mesa_comanda");
  direito(bCancelamentoUsuario, "b_cancelamento_mesa");
  const auto le = [](const char* chave) { return LerConfigLogico(QString::fromLatin1(chave), false); };
  bExigeGarconLancarItemMesa = le("CKEXIGIRGARCOMLANCARITEM");
  bExigeGarconLancarItemComanda = le("CKEXIGIRGARCOMLANCARITEMCOMANDA");
  bCouvertMesa = le("CKCOUVERTMESA");
  bCouvertComanda = le("CKCOUVERTCOMANDA");
  bExigeSenhaCancelamentoItemMesa = le("CKEXIGIRSENHACANCELAMENTOITENS");
  bExigeSenhaCancelamentoItemComanda = le("CKEXIGIRSENHACANCELAMENTOITENSCOMANDA");
  bExigirsenhacancelarmesa = le("ckExigirsenhacancelarmesa");
  bExigirSenhaCancelamentoComanda = le("ckExigirSenhaCancelamentoComanda");
  bExigirsenhaprefechamentomesa = le("ckExigirsenhaprefechamentomesa");
  bExigirsenhaprefechamentocomanda = le("ckExigirsenhaprefechamentocomanda");
  bExigirsenhafechamentomesa = le("ckExigirsenhafechamentomesa");
  bExigirsenhafechamentocomanda = le("ckExigirsenhafechamentocomanda");
  bExigePreFechamentoMesa = le("CKEXIGEPREFECHAMENTOMESA");
  bExigePreFechamentoComanda = le("CKEXIGEPREFECHAMENTOCOMANDA");
  bExigeSenhaReaberturaMesa = le("CKEXIGIRSENHAREABRIRMESA");
  bExigeSenhaReaberturaComanda = le("CKEXIGIRSENHAREABRIRCOMANDA");
  bExigeSenhaTranferenciaMesa = le("CKEXIGIRSENHATRANSFMESA");
  bAgruparItensIguaisMesa = le("CKAGRUPARITENSIGUAISMESA");
  bAgruparItensIguaisComanda = le("CKAGRUPARITENSIGUAISCOMANDA");
  bOcultarValores = le("CKOCULTARVALORESMESA");
  TQuery q(Conexao);
  if (AbreSQL(q, QStringLiteral("select numero_comanda_inicio, numero_comanda_fim from empresas where emp_001=:E"),
              {SessaoAtual.iEmp})) {
    iNroComandaInicio = q.Fields(0).AsInteger();
    iNroComandaFim = q.Fields(1).AsInteger();
  }
  // These hooks hold the default behaviour, and their callers test them first, so one may be left
  // empty. The first two capture this, so the object must stay where it was built. Dono is read
  // when a hook runs, because the form sets it only after this constructor has finished.
  ImprimePreFechamento = [this](int id_venda) {
    TfrmControleMesaRelatorios r(Servicos);
    r.ImprimeVenda(id_venda, false);
  };
  AbreFechamento = [this](int id_venda) {
    TfrmControleMesaFechamento f(Dono, id_venda, true, &Servicos);
    if (!f.Valida()) return false;
    ExecutaModal(f);
    return f.Tag == 1;
  };
  ImprimeProducao = [] {
    if (frmMenu) frmMenu->TmImpMobileTimer();
  };
}

// Filters qrVendaMesa by the kind on view. The result points into that vector, so it is good only
// until the tiles are loaded again. A tile index counts within the view: with tables 1 and 2 and
// tab 50 loaded, index 0 of the tab view is tab 50.
std::vector<const TTileTouch*> TRegrasVendaTouch::Tiles() const {
  std::vector<const TTileTouch*> r;
  for (const auto& t : qrVendaMesa)
    if (t.tipo_venda == tipoVista) r.push_back(&t);
  return r;
}

const TTileTouch* TRegrasVendaTouch::Selecionada() const {
  const auto t = Tiles();
  return indiceSelecionado >= 0 && indiceSelecionado < int(t.size()) ? t[std::size_t(indiceSelecionado)] : nullptr;
}

// Reloads the tiles and finds the selection again by number and kind, since indices move when a
// tab opens or closes. Both are copied first because SelecionaNumero takes the kind by reference
// and Seleciona overwrites the member. With no number yet, the index is kept.
void TRegrasVendaTouch::Atualiza() {
  const int numero = nroMesaSelecionada;
  const QString tipo = tipoVendaSelecionada;
  qrVendaMesa = CarregaTilesTouch(Conexao, SessaoAtual.iEmp);
  if (numero != 0) SelecionaNumero(numero, tipo);
  else Seleciona(indiceSelecionado);
}

// Sets the selection and what depends on it. An index out of range falls back to the first tile,
// or to -1 in an empty view: index 5 with three tiles selects 0. In an empty view the sale is
// cleared but number and kind stay, so a tile that returns at the next reload is found again. The
// actions come last because some depend on the loaded lines.
void TRegrasVendaTouch::Seleciona(int indice) {
  const auto t = Tiles();
  indiceSelecionado = indice >= 0 && indice < int(t.size()) ? indice : (t.empty() ? -1 : 0);
  qrVendaItem.clear();
  if (const TTileTouch* o = Selecionada()) {
    nroMesaSelecionada = o->nro_mesa;
    tipoVendaSelecionada = o->tipo_venda;
    vendaSelecionada = o->id_venda;
    if (vendaSelecionada) qrVendaItem = CarregaItensVenda(Conexao, SessaoAtual.iEmp, vendaSelecionada, false);
  } else {
    vendaSelecionada = 0;
  }
  ValidaAcoesStatusMesas();
}

// When the number is gone, the tile now standing at the old index is taken. With tabs 3, 5 and 8
// and 5 selected, closing 5 leaves index 1 on tab 8.
void TRegrasVendaTouch::SelecionaNumero(int numero, const QString& tipo) {
  const auto t = Tiles();
  for (std::size_t i = 0; i < t.size(); ++i)
    if (t[i]->nro_mesa == numero && t[i]->tipo_venda == tipo) return Seleciona(int(i));
  Seleciona(indiceSelecionado);
}

void TRegrasVendaTouch::ValidaAcoesStatusMesas() {
  const TTileTouch* o = Selecionada();
  Acoes = AcoesTouchPorStatus(Tiles().empty() || !o, o ? o->status : 0, o ? o->tipo_venda : tipoVista,
                              !qrVendaItem.empty());
}

// Changes the view without a reload, because qrVendaMesa holds both kinds. A user without the
// right to the requested kind gets false and the view stays as it was. The old index and number
// belong to the former view, so they are reset before the first tile is taken.
bool TRegrasVendaTouch::AlternaMesaComanda(const QString& tipo) {
  const bool mesa = tipo == QLatin1String("M");
  if (!(mesa ? acesso_mesa_usuario : acesso_comanda_usuario)) return false;
  tipoVista = mesa ? QStringLiteral("M") : QStringLiteral("C");
  tipoVendaSelecionada = tipoVista;
  indiceSelecionado = -1;
  nroMesaSelecionada = 0;
  Seleciona(0);
  return true;
}

// Answers whether an action may go on and which user stands for it. When no password is demanded
// that is the logged-in user; otherwise VerificacaoTouch answers, given the right in campo and
// id_usuario.
bool TRegrasVendaTouch::Autoriza(bool exige, const QString& campo, int& id_usuario) {
  id_usuario = SessaoAtual.iUsuario;
  if (!exige) return true;
  return VerificacaoTouch(Dono, campo, id_usuario);
}

// Reacts to a chosen tile by its status: a free or reserved table leads to an opening, an open
// sale is just selected, and the rest goes to Reabrir, which acts on 21 only. Status 15 therefore
// does nothing here and waits for Liberar. The tile pointer must not be used after the switch,
// because Abertura and Reabrir can reload the list.
void TRegrasVendaTouch::Toque(int indice) {
  Seleciona(indice);
  const TTileTouch* o = Selecionada();
  if (!o) return;
  switch (o->status) {
    case 8: break;
    case 4:
      if (PerguntaSimNao(QStringLiteral("A mesa ainda não foi aberta, gostaria de abri-la?"), Titulo))
        Abertura(QStringLiteral("M"), 0);
      break;
    case 19:
      if (PerguntaSimNao(QStringLiteral("A mesa encontra-se reservada, gostaria de abrir a mesa mesmo assim?"),
                         Titulo))
        Abertura(QStringLiteral("M"), 0);
      break;
    default: Reabrir();
  }
  ValidaAcoesStatusMesas();
}

// Handles the typed number and returns the text the field shows next. An empty entry gives the
// number of the selected tile, and a number with a tile in this view counts as a tap on it. A
// number without a tile is an error for tables, but may be a free tab to open. For a typed number,
// an empty result means it was refused as nonexistent.
QString TRegrasVendaTouch::OK(const QString& texto) {
  const QString t = texto.trimmed();
  if (t.isEmpty()) {
    const TTileTouch* o = Selecionada();
    ValidaAcoesStatusMesas();
    return o ? QString::number(o->nro_mesa) : QString();
  }
  const int numero = t.toInt();
  const auto tiles = Tiles();
  for (std::size_t i = 0; i < tiles.size(); ++i)
    if (tiles[i]->nro_mesa == numero && tiles[i]->tipo_venda == tipoVista) {
      Toque(int(i));
      return t;
    }
  if (tipoVista == QLatin1String("C")) {
    // Both ends of the range are valid: with 1 to 200, 200 goes on to Abertura and 201 is turned
    // down.
    if (numero < iNroComandaInicio || numero > iNroComandaFim) {
      MostraInformacao(QStringLiteral("Comanda inexistente!"), Titulo);
      ValidaAcoesStatusMesas();
      return {};
    }
    Abertura(QStringLiteral("C"), numero);
  } else {
    MostraInformacao(QStringLiteral("Mesa inexistente!"), Titulo);
    ValidaAcoesStatusMesas();
    return {};
  }
  ValidaAcoesStatusMesas();
  return t;
}

// Opens a sale on the selected table, or on the tab numbered comanda, and goes straight on to its
// first order. The table is taken from the selection, while a free tab has no tile and needs its
// number. The result is true once the sale exists, even if the order that follows is abandoned.
bool TRegrasVendaTouch::Abertura(const QString& tipo, int comanda) {
  const bool mesa = tipo == QLatin1String("M");
  int id_mesa = 0;
  if (mesa) {
    const TTileTouch* o = Selecionada();
    if (!o || o->tipo_venda != QLatin1String("M") || !(o->status == 4 || o->status == 19)) return false;
    id_mesa = o->id_mesa;
    if (o->status == 19 &&
        !PerguntaSimNao(QStringLiteral("A mesa está reservada, gostaria de abrir mesmo assim?"), kTituloAtencao))
      return false;
  } else {
    // A tab must be registered, active and not blocked before it takes a sale.
    switch (SituacaoComanda(Conexao, SessaoAtual.iEmp, comanda)) {
      case TSituacaoComanda::Inexistente: MostraInformacao(QStringLiteral("Comanda inexistente!"), Titulo); return false;
      case TSituacaoComanda::Bloqueada: MostraInformacao(QStringLiteral("Comanda bloqueada!"), Titulo); return false;
      case TSituacaoComanda::Utilizavel: break;
    }
  }
  // The tiles may be up to 30 seconds old: ask the database whether another
  // station opened the table or tab meanwhile (the keyboard map's check).
  if (Mapa.VendaAtiva(tipo, comanda, id_mesa)) {
    MostraInformacao(QStringLiteral("Impossível abrir a venda. A venda já encontra-se ativa!"));
    Atualiza();
    return false;
  }
  // Tables and tabs have separate settings for the waiter and the couvert. No sale has been
  // written yet, so leaving the dialog needs no undo.
  auto dlg = TfrmVendaTouchAbertura::Cria(Dono, mesa ? bExigeGarconLancarItemMesa : bExigeGarconLancarItemComanda,
                                          mesa ? bCouvertMesa : bCouvertComanda, 1);
  if (!dlg) return false;
  ExecutaModal(*dlg);
  if (dlg->Tag != 1) return false;
  TDadosAberturaVenda dados;
  dados.id_garcom = dlg->id_garcom;
  dados.nro_pessoas = dlg->qtd_pessoas;
  dados.nro_couvert_m = dlg->qtd_couvert_m;
  dados.nro_couvert_f = dlg->qtd_couvert_f;
  dlg.reset();
  // The insert is the last guard: the one-open-sale index refuses a second sale
  // on the table or tab, with the same message.
  const int id = Mapa.InsereVenda(tipo, comanda, id_mesa, &dados);
  Atualiza();
  if (!id) return false;
  const auto tiles = Tiles();
  // Atualiza keeps the former selection, which for a new tab is another tile. LancaItens works on
  // the selection, so it has to move to the new sale first.
  for (std::size_t i = 0; i < tiles.size(); ++i)
    if (tiles[i]->id_venda == id) Seleciona(int(i));
  ValidaAcoesStatusMesas();
  LancaItens(dados.id_garcom);
  return true;
}

// Takes one order for the selected open sale, with the given waiter or, for 0, the one who opened
// the sale. The tile is copied because the reload timer can run while the dialog is open. False
// covers a cancelled dialog and a refused save alike; an exception is passed on after the
// production hook has run.
bool TRegrasVendaTouch::LancaItens(int id_garcom) {
  const TTileTouch* o = Selecionada();
  if (!o || !o->id_venda || o->status != 8) return false;
  const TTileTouch s = *o;
  const int garcom = id_garcom ? id_garcom : s.id_garcom_abertura;
  bool gravou = false;
  {
    TfrmVendaTouchInsercao dlg(Dono, garcom, s.id_venda);
    try {
      ExecutaModal(dlg);
      if (dlg.Tag == 1) {
        const QString recusa = GravaItens(s.id_venda, s.tipo_venda, dlg.id_garcom, dlg.Regras.cdsItensInseridos,
                                          dlg.Regras.cdsOpcionaisInseridos);
        gravou = recusa.isEmpty();
        if (!gravou) MostraInformacao(recusa);
      }
    } catch (...) {
      // The new lines go to production whatever happened after them.
      if (ImprimeProducao) ImprimeProducao();
      throw;
    }
  }
  if (ImprimeProducao) ImprimeProducao();
  Atualiza();
  return gravou;
}

// Writes one order and returns an empty text, or the reason why the sale no longer takes items.
// Each row either adds to an equal existing line, when grouping is on for this kind of sale, or
// becomes a new line followed by its extras. Lines and numbers must be read after the lock, or two
// stations could work out the same ones.
QString TRegrasVendaTouch::GravaItens(int id_venda, const QString& tipo_venda, int id_garcom,
                                      const std::vector<TItemInseridoTouch>& itens,
                                      const std::vector<TOpcionalInseridoTouch>& extras) {
  const bool agrupar = tipo_venda == QLatin1String("M") ? bAgruparItensIguaisMesa : bAgruparItensIguaisComanda;
  TransacaoBanco t(Conexao);
  // The sale's row lock: two stations launching on one sale take their line
  // and order numbers one after the other, and an order never lands on a sale
  // another station pre-billed or closed while the waiter was choosing.
  QString recusa;
  if (!TravaVendaParaEscrita(Conexao, SessaoAtual.iEmp, id_venda, {SituacaoVenda::Aberta}, &recusa)) return recusa;
  // The lines as they stand under the lock, before this order: rows of one
  // order never group with each other.
  const std::vector<TLinhaVendaMesa> linhas = CarregaItensVenda(Conexao, SessaoAtual.iEmp, id_venda, false);
  // Extras belong to the line they were chosen for: an item with extras never
  // grows an equal line, nor does anything grow a line that has them (its
  // extras would be lost, or put on quantities that were ordered without).
  std::set<int> comExtras;
  {
    TQuery e(Conexao);
    AbreSQL(e,
            QStringLiteral("select distinct id_vendaitem from vendaitemopcional where id_venda = :V and id_empresa = :E"),
            {id_venda, SessaoAtual.iEmp});
    for (; !e.Eof(); e.Next()) comExtras.insert(e.Fields(0).AsInteger());
  }
  TQuery n(Conexao);
  AbreSQL(n,
          QStringLiteral("select coalesce(max(ite_001),0)+1 as item, coalesce(max(numero_pedido),0)+1 as numero_pedido,"
                         " coalesce(max(item_fracionado),0) from vendaitem where ven_001=:V and emp_001=:E"),
          {id_venda, SessaoAtual.iEmp});
  int item = n.Fields(0).AsInteger();
  const int pedido = n.Fields(1).AsInteger();
  // A composition's number names it in the whole sale: the order's numbers
  // continue after the sale's highest.
  const int base_fracionado = n.Fields(2).AsInteger();
  for (const TItemInseridoTouch& r : itens) {
    const TLinhaVendaMesa* igual = nullptr;
    const bool temExtras = std::any_of(extras.begin(), extras.end(),
                                       [&](const TOpcionalInseridoTouch& o) { return o.item == r.item; });
    // An existing line qualifies when it is active, has no extras, discount or composition, and
    // agrees in product, price and size. Prices are compared through MesmoValor and not with ==.
    // Parts of a composition are always inserted, since merging one would break up its group.
    if (agrupar && r.item_fracionado == 0 && !temExtras)
      for (const auto& l : linhas)
        if (l.cod_status == 4 && !comExtras.count(l.nro_item) && l.id_material == r.id_material && MesmoValor(l.vlrvenda, r.valor_unitario) &&
            l.desconto == 0 && l.tamanho.trimmed() == r.tamanho.trimmed() && l.item_fracionado == 0) {
          igual = &l;
          break;
        }
    if (igual) {
      // The added quantity is flagged for production like a new line.
      TQuery u(Conexao);
      // The sums are done in SQL on the stored values, so two rows of this order can add to the
      // same line in turn. A line of 2 worth 10.00 that gets 1 more for 5.00 ends at 3 and 15.00,
      // with 1 added to quantidade_impressao. Product and sit_001=4 are tested again here, so a
      // line cancelled since it was read is not touched.
      DefineSQL(u, QStringLiteral("update vendaitem set ite_002=ITE_002+:quantidade,"
                                  "  quantidade_impressao=coalesce(quantidade_impressao,0)+:quantidade,"
                                  "  ite_011='S', ite_008='N', ite_005=round(coalesce(ite_005,0)+:valor_total, 2)"
                                  " where  mat_001=:id_material and ite_001=:item and EMP_001=:emp"
                                  "  and ven_001=:id_venda and sit_001=4"));
      AtribuiParametrosPorNome(u, {{QStringLiteral("quantidade"), r.quantidade},
                                   {QStringLiteral("valor_total"), r.valor_total},
                                   {QStringLiteral("id_material"), r.id_material},
                                   {QStringLiteral("item"), igual->nro_item},
                                   {QStringLiteral("emp"), SessaoAtual.iEmp},
                                   {QStringLiteral("id_venda"), id_venda}});
      u.ExecSQL();
      // A line changed by a writer that does not lock the sale gets a line of
      // its own instead: the quantity is never lost.
      if (u.RowsAffected() > 0) continue;
    }
    TQuery qrInsereItem(Conexao);
    DefineSQL(qrInsereItem,
              QStringLiteral("insert into vendaitem (emp_001, ven_001, mat_001, ite_002, ite_003, ite_005, ite_006,"
                             " ite_001, gar_001, ite_013, ite_012, sit_001, ite_011, ite_008, tamanho, b_venda_tamanho,"
                             " item_fracionado, quantidade_impressao, desconto, numero_pedido)"
                             " values (:emp, :id_venda, :id_material, :quantidade, :valor_unit, :valor_total,"
                             " :observacao, :item, :id_garcom, :cod_impressora, 'N', 4, 'S', 'N', :tamanho,"
                             " :b_venda_tamanho, :item_fracionado, :quantidade, :desconto, :numero_pedido)"));
    // A waiter or composition of 0 is written as null. With 2 as the sale's highest composition,
    // number 1 of this order is stored as 3. The whole quantity goes to quantidade_impressao,
    // unlike the update above, which adds only the new part.
    AtribuiParametrosPorNome(
        qrInsereItem,
        {{QStringLiteral("emp"), SessaoAtual.iEmp},
         {QStringLiteral("id_venda"), id_venda},
         {QStringLiteral("id_material"), r.id_material},
         {QStringLiteral("quantidade"), r.quantidade},
         {QStringLiteral("valor_unit"), r.valor_unitario},
         {QStringLiteral("valor_total"), ArredondaDinheiro(r.valor_total)},
         {QStringLiteral("observacao"), r.observacao.left(200)},
         {QStringLiteral("item"), item},
         {QStringLiteral("id_garcom"), id_garcom ? QVariant(id_garcom) : QVariant()},
         {QStringLiteral("cod_impressora"), r.cod_impressora},
         {QStringLiteral("tamanho"), r.tamanho},
         {QStringLiteral("b_venda_tamanho"), r.b_venda_tamanho},
         {QStringLiteral("item_fracionado"), r.item_fracionado ? QVariant(base_fracionado + r.item_fracionado)
                                                               : QVariant()},
         {QStringLiteral("desconto"), ArredondaDinheiro(r.desconto)},
         {QStringLiteral("numero_pedido"), pedido}});
    qrInsereItem.ExecSQL();
    // o.item is the row's number inside the order and picks its extras; the stored link uses item,
    // the line number in the sale. The two can differ as soon as the sale already has lines.
    for (const TOpcionalInseridoTouch& o : extras) {
      if (o.item != r.item) continue;
      ExecutaSQLParametros(Conexao,
                           QStringLiteral("insert into vendaitemopcional (id_venda, id_empresa, id_vendaitem, id_opcional)"
                                          " values (:V, :E, :I, :O)"),
                           {id_venda, SessaoAtual.iEmp, item, o.id_opcional});
    }
    ++item;
  }
  // The total is computed before the commit, so the new lines and the total that includes them
  // become visible together.
  CalculaTotalVenda(Conexao, SessaoAtual.iEmp, id_venda);
  t.Commit();
  return {};
}

void TRegrasVendaTouch::AtualizaTotalMesa(int id_venda) {
  ExecutaSQLParametros(Conexao, QStringLiteral("select fn_calcula_total_venda(:idvenda,:idempresa);"),
                       {id_venda, SessaoAtual.iEmp});
  Atualiza();
}

// Prints first and marks afterwards: if the print throws, the sale is not marked and stays open.
// An empty hook skips the paper but not the marking.
void TRegrasVendaTouch::ImprimePre(int id_venda) {
  if (ImprimePreFechamento) ImprimePreFechamento(id_venda);
  MarcaVendaPreFechada(id_venda);
}

// The check for lines and the question come before the password, so nobody is asked to authorise a
// sale that has nothing to bill.
void TRegrasVendaTouch::PreFechamento() {
  const TTileTouch* o = Selecionada();
  if (!Acoes.prefechamento || !o) return;
  if (qrVendaItem.empty()) {
    MostraInformacao(QStringLiteral("Esta venda não possui itens!"));
    return;
  }
  const TTileTouch s = *o;
  if (!PerguntaSimNao(QStringLiteral("Confirma o encerramento da venda atual?"))) return;
  int autorizou = 0;
  if (!Autoriza(EhMesa() ? bExigirsenhaprefechamentomesa : bExigirsenhaprefechamentocomanda,
                QStringLiteral("b_permite_prefechamento_mesa_comanda"), autorizou))
    return;
  ImprimePre(s.id_venda);
  Atualiza();
}

// Closes an open or pre-billed sale through the AbreFechamento hook. When the setting demands a
// pre-billing and the sale is not in 21 yet, it is printed and marked on the spot, without sending
// the user back. The hook's answer is not needed, as the last reload shows the outcome either way.
void TRegrasVendaTouch::Fechar() {
  const TTileTouch* o = Selecionada();
  if (!Acoes.fechamento || !o) return;
  const TTileTouch s = *o;
  const bool mesa = EhMesa();
  int autorizou = 0;
  if (!Autoriza(mesa ? bExigirsenhafechamentomesa : bExigirsenhafechamentocomanda,
                QStringLiteral("b_permite_fechamento_mesa_comanda"), autorizou))
    return;
  if (s.status != 8 && s.status != 21) return;
  if (qrVendaItem.empty()) {
    MostraInformacao(QStringLiteral("Esta venda não possui itens!"));
    return;
  }
  if ((mesa ? bExigePreFechamentoMesa : bExigePreFechamentoComanda) && s.status != 21) {
    ImprimePre(s.id_venda);
    Atualiza();
  }
  if (AbreFechamento) AbreFechamento(s.id_venda);
  Atualiza();
}

// Brings a pre-billed sale back to open. It tests the status itself, since Toque calls it for
// several statuses without looking at Acoes.
void TRegrasVendaTouch::Reabrir() {
  const TTileTouch* o = Selecionada();
  if (!o || o->status != 21) return;
  const TTileTouch s = *o;
  const QString nome = EhMesa() ? QStringLiteral("mesa") : QStringLiteral("comanda");
  if (!PerguntaSimNao(QStringLiteral("A %1 encontra-se fechada, deseja reabrir a %1 selecionada?").arg(nome),
                      kTituloAtencao))
    return;
  int autorizou = 0;
  if (!Autoriza((EhMesa() ? bExigeSenhaReaberturaMesa : bExigeSenhaReaberturaComanda) || !bReabrirUsuario,
                QStringLiteral("b_reabrir_mesa_comanda"), autorizou))
    return;
  // The tile may be 30 seconds old: reopen only a sale still pre-billed.
  QString recusa;
  {
    // The block ends the transaction before the message box opens, so no row lock waits for the
    // user to answer. If the sale is no longer in 21, the update is skipped and recusa holds the
    // reason.
    TransacaoBanco t(Conexao);
    if (TravaVendaParaEscrita(Conexao, SessaoAtual.iEmp, s.id_venda, {SituacaoVenda::PreFechada}, &recusa)) {
      ExecutaSQLParametros(Conexao, QStringLiteral("update venda set sit_001=8 where emp_001=:E and ven_001=:V"),
                           {SessaoAtual.iEmp, s.id_venda});
      t.Commit();
    }
  }
  if (!recusa.isEmpty()) MostraInformacao(recusa);
  Atualiza();
}

// The user from Autoriza goes on to the dialog, and after it closes the total is computed again
// whether or not a line was cancelled.
void TRegrasVendaTouch::CancelaItem() {
  const TTileTouch* o = Selecionada();
  if (!Acoes.cancela_item || !o) return;
  if (qrVendaItem.empty()) {
    MostraInformacao(QStringLiteral("Esta venda não possui itens!"));
    return;
  }
  const TTileTouch s = *o;
  int usuario = 0;
  if (!Autoriza(EhMesa() ? bExigeSenhaCancelamentoItemMesa : bExigeSenhaCancelamentoItemComanda,
                QStringLiteral("b_cancelamento_mesa"), usuario))
    return;
  {
    TfrmControleMesaItensAcoes dlg(Dono, Conexao, s.id_venda, usuario, 3, true, false, 0);
    ExecutaModal(dlg);
  }
  AtualizaTotalMesa(s.id_venda);
}

// Cancels in one of two ways. A sale that has any line, cancelled ones included, is inactivated
// under the user Autoriza gives; one without a line is deleted, with no password. A sale with an
// advance payment in id_situacao 4 is refused before the question.
void TRegrasVendaTouch::CancelaVenda() {
  const TTileTouch* o = Selecionada();
  if (!Acoes.cancela_venda || !o || (o->status != 8 && o->status != 21)) return;
  const TTileTouch s = *o;
  TQuery p(Conexao);
  if (AbreSQL(p,
              QStringLiteral("select 1 from venda_pag_antecipado where id_venda=:V and id_empresa=:E and id_situacao=4"),
              {s.id_venda, SessaoAtual.iEmp})) {
    MostraInformacao(QStringLiteral("A venda não pode ser cancelada pois já recebeu pagamento!"));
    return;
  }
  if (!PerguntaSimNao(QStringLiteral("Deseja cancelar esta venda?"))) return;
  TQuery l(Conexao);
  if (AbreSQL(l, QStringLiteral("select 1 from vendaitem where ven_001=:V and emp_001=:E limit 1"),
              {s.id_venda, SessaoAtual.iEmp})) {
    int usuario = 0;
    if (!Autoriza((EhMesa() ? bExigirsenhacancelarmesa : bExigirSenhaCancelamentoComanda) || !bCancelamentoUsuario,
                  QStringLiteral("b_cancelamento_mesa"), usuario))
      return;
    InativaVenda(s.id_venda, usuario, QStringLiteral("Cancelamento"), true, true, true);
  } else {
    ExecutaSQLParametros(Conexao, QStringLiteral("delete from venda where ven_001=:id_venda and emp_001=:emp"),
                         {s.id_venda, SessaoAtual.iEmp});
    MostraInformacao(QStringLiteral("Venda cancelada com sucesso!"));
  }
  // A table goes on as a free tile after the cancel, so its number is kept and it stays selected.
  // A tab disappears with its sale; 0 makes Atualiza go by index instead of looking for it.
  nroMesaSelecionada = s.tipo_venda == QLatin1String("M") ? s.nro_mesa : 0;
  Atualiza();
}

// Clears the flag that, together with sit_001 = 1, gives a tile the status 15. A double tap on the
// tile leads here too, besides the button and the menu.
void TRegrasVendaTouch::Liberar() {
  const TTileTouch* o = Selecionada();
  if (!Acoes.liberar || !o) return;
  const TTileTouch s = *o;
  if (!PerguntaSimNao(QStringLiteral("Deseja liberar esta %1?").arg(EhMesa() ? QStringLiteral("mesa")
                                                                              : QStringLiteral("comanda")),
                      kTituloAtencao))
    return;
  ExecutaSQLParametros(Conexao, QStringLiteral("update venda set ven_015=0 where ven_001=:ivenda and emp_001=:emp"),
                       {s.id_venda, SessaoAtual.iEmp});
  Atualiza();
}

// Authorisation is asked whatever the settings say, unlike in TransfereMesa. The target sale is
// known only to the dialog, so it is read while the dialog still exists.
void TRegrasVendaTouch::TransfereItens() {
  const TTileTouch* o = Selecionada();
  if (!Acoes.transf_item || !o) return;
  if (qrVendaItem.empty()) {
    MostraInformacao(QStringLiteral("Esta venda não possui itens!"));
    return;
  }
  const TTileTouch s = *o;
  int usuario = 0;
  if (Autoriza(true, QStringLiteral("b_permite_transferencia_item"), usuario)) {
    TfrmTransferenciaitem dlg(Dono, Conexao, s.id_venda);
    ExecutaModal(dlg);
    if (dlg.Tag == 1) {
      CalculaTotalVenda(Conexao, SessaoAtual.iEmp, s.id_venda);
      CalculaTotalVenda(Conexao, SessaoAtual.iEmp, dlg.id_venda_destino);
    }
  }
  Atualiza();
}

// Moves the sale to another table and follows it: the target becomes the selected number, so the
// reload at the end lands on it. nro_destino is written only when the target is found among the
// tiles and keeps its value otherwise.
bool TRegrasVendaTouch::TransfereMesa(int& nro_destino) {
  const TTileTouch* o = Selecionada();
  if (!Acoes.transf_mesa || !o) return false;
  const TTileTouch s = *o;
  int usuario = 0;
  if (!Autoriza(bExigeSenhaTranferenciaMesa, QStringLiteral("b_transferencia_mesa"), usuario)) return false;
  int id_mesa_destino = 0;
  {
    TfrmControleMesaJuntarTransferir dlg(nullptr, Servicos, s.id_venda, s.nro_mesa, 1, usuario);
    ExecutaModal(dlg);
    if (dlg.Tag == 1) id_mesa_destino = dlg.id_mesa_destino;
  }
  // The dialog gives the id of the table and the selection needs its number; the fresh tiles
  // translate one into the other.
  qrVendaMesa = CarregaTilesTouch(Conexao, SessaoAtual.iEmp);
  for (const auto& t : qrVendaMesa)
    if (id_mesa_destino && t.id_mesa == id_mesa_destino) {
      nro_destino = t.nro_mesa;
      nroMesaSelecionada = t.nro_mesa;
      tipoVendaSelecionada = QStringLiteral("M");
    }
  Atualiza();
  return id_mesa_destino != 0;
}

// Only the id is kept over the dialog, as the tile may be replaced meanwhile. Cria can return
// null, and then only the reload happens.
void TRegrasVendaTouch::PagamentoParcial() {
  const TTileTouch* o = Selecionada();
  if (!Acoes.pagamento || !o) return;
  const int venda = o->id_venda;
  if (auto dlg = TfrmControleMesaPagamentoAntecipado::Cria(Dono, Servicos, venda, true)) ExecutaModal(*dlg);
  Atualiza();
}

// ---- the tile grid

namespace {
constexpr int kTouchDedo = 64;  // tile and key size a finger hits

// The legend in the form repeats four of these colours as hex, such as 100, 200, 100 as #64c864,
// so both must change together. The default also takes statuses with no case of their own.
QColor CorTileTouch(const TTileTouch& t) {
  switch (t.status) {
    case 4: return QColor(100, 200, 100);   // free: green
    case 19: return QColor(190, 160, 230);  // reserved
    case 8: return QColor(230, 80, 80);     // occupied: red
    case 15: return QColor(90, 140, 230);   // waiting for cleaning: blue
    default: return QColor(240, 220, 60);   // closed (pre-billed): yellow
  }
}

// The buttons take no focus, so the number field keeps it while the on-screen digits are tapped;
// TeclaClick needs that to insert at the cursor.
QPushButton* TouchBotao(const QString& texto, const QString& nome, QWidget* pai, int largura = kTouchDedo) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(nome);
  b->setMinimumSize(largura, kTouchDedo);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}
}  // namespace

// Paints the view's tiles, as many columns as 64-pixel tiles fit in the width.
class TGradeTouch : public QWidget {
 public:
  TGradeTouch(TRegrasVendaTouch& regras, QWidget* parent) : QWidget(parent), regras_(regras) {
    setObjectName(QStringLiteral("DBCtrlGrid1"));
    setMinimumSize(kTouchDedo * 4, kTouchDedo * 4);
    setContextMenuPolicy(Qt::CustomContextMenu);
  }
  std::function<void(int)> Clique, CliqueDuplo;

  // The column count is rounded down and the squares stretched to fill the row: 400 pixels give 6
  // columns of 66, with 4 pixels left at the right. Tile 7 then stands in column 1 of row 1, at
  // 66, 66. Below 64 pixels one column remains, so the divisions never meet 0.
  int Colunas() const { return std::max(1, width() / kTouchDedo); }
  QRect Retangulo(int i) const {
    const int c = Colunas();
    const int lado = width() / c;
    return QRect((i % c) * lado, (i / c) * lado, lado, lado);
  }
  // Tests the same rectangles that paintEvent draws, so taps and picture can't drift apart. The
  // gap at the right and the space after the last tile give -1.
  int Indice(const QPoint& p) const {
    const auto n = int(regras_.Tiles().size());
    for (int i = 0; i < n; ++i)
      if (Retangulo(i).contains(p)) return i;
    return -1;
  }
  // Sets the height the scroll area has to offer, rounding the rows up: 30 tiles in 6 columns of
  // 66 make 5 rows and 330 pixels. It must follow a change in the number of tiles or in the width,
  // or the last rows could not be reached.
  void Ajusta() {
    const int n = int(regras_.Tiles().size());
    const int linhas = (n + Colunas() - 1) / Colunas();
    setMinimumHeight(std::max(kTouchDedo * 4, linhas * (width() / Colunas())));
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const auto tiles = regras_.Tiles();
    for (int i = 0; i < int(tiles.size()); ++i) {
      const TTileTouch& t = *tiles[std::size_t(i)];
      const bool sel = i == regras_.indiceSelecionado;
      // The selected tile is drawn smaller, 6 pixels in from each edge against 1, because its
      // colour already tells the status.
      const QRect r = Retangulo(i).adjusted(sel ? 6 : 1, sel ? 6 : 1, sel ? -6 : -1, sel ? -6 : -1);
      p.fillRect(r, CorTileTouch(t));
      p.setPen(Qt::black);
      p.drawRect(r);
      QFont f = font();
      f.setBold(true);
      f.setPointSize(t.tipo_venda == QLatin1String("M") && !t.obs_mesa.trimmed().isEmpty() ? 9 : 12);
      p.setFont(f);
      p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, t.nro_nome_mesa);
    }
  }
  void mousePressEvent(QMouseEvent* e) override {
    const int i = Indice(e->position().toPoint());
    if (i >= 0 && Clique) Clique(i);
  }
  // The second press of a double tap arrives here and not at mousePressEvent, after the first has
  // already run Clique.
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    const int i = Indice(e->position().toPoint());
    if (i >= 0 && CliqueDuplo) CliqueDuplo(i);
  }
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    Ajusta();
  }

 private:
  TRegrasVendaTouch& regras_;
};

// ---- the screen

TfrmVendaTouch::TfrmVendaTouch(QWidget* owner, TServicosMenu& servicos)
    : QDialog(owner), Regras(ConexaoPrincipal(), servicos) {
  setObjectName(QStringLiteral("frmVendaTouch"));
  setWindowTitle(QStringLiteral("BRISEL"));
  // The rules need the form as parent for their dialogs, and it exists only now. The screen asks
  // for the touch right and at least one of tables or tabs.
  Regras.Dono = this;
  servicos.VerificaPermissaoAcesso(Regras.acesso_touch_usuario &&
                                   (Regras.acesso_mesa_usuario || Regras.acesso_comanda_usuario));
  servicos.VerificaCaixaAberto();
  setWindowState(windowState() | Qt::WindowMaximized);

  auto* raiz = new QHBoxLayout(this);
  auto* esquerda = new QVBoxLayout;
  lbTipoVenda = new QLabel(QStringLiteral("MESA"), this);
  lbTipoVenda->setObjectName(QStringLiteral("lbTipoVenda"));
  lbTipoVenda->setAlignment(Qt::AlignCenter);
  QFont grande = lbTipoVenda->font();
  grande.setPointSize(16);
  grande.setBold(true);
  lbTipoVenda->setFont(grande);
  esquerda->addWidget(lbTipoVenda);
  edMesa = new QLineEdit(this);
  edMesa->setObjectName(QStringLiteral("edMesa"));
  edMesa->setAlignment(Qt::AlignCenter);
  edMesa->setMinimumHeight(kTouchDedo);
  edMesa->setFont(grande);
  // At most nine digits: 999999999 still fits an int, so toInt in OK can't overflow.
  edMesa->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), edMesa));
  esquerda->addWidget(edMesa);
  auto* teclado = new QGridLayout;
  const QStringList teclas = {"7", "8", "9", "4", "5", "6", "1", "2", "3", "0", "Del"};
  for (int i = 0; i < teclas.size(); ++i) {
    auto* b = TouchBotao(teclas[i], QStringLiteral("btTecla%1").arg(teclas[i]), this);
    if (i == 9) teclado->addWidget(b, 3, 0, 1, 2);
    else if (i == 10) teclado->addWidget(b, 3, 2);
    else teclado->addWidget(b, i / 3, i % 3);
    connect(b, &QPushButton::clicked, this, Evento([this, t = teclas[i]] { TeclaClick(t); }));
    btTeclas.push_back(b);
  }
  esquerda->addLayout(teclado);
  btLimpar = TouchBotao(QStringLiteral("Limpar"), QStringLiteral("btLimpar"), this);
  btOK = TouchBotao(QStringLiteral("OK"), QStringLiteral("btOK"), this);
  auto* l1 = new QHBoxLayout;
  l1->addWidget(btLimpar);
  l1->addWidget(btOK);
  esquerda->addLayout(l1);
  btInserirItem = TouchBotao(QStringLiteral("Inserir item"), QStringLiteral("btInserirItem"), this);
  btnSair = TouchBotao(QStringLiteral("Sair"), QStringLiteral("btnSair"), this);
  auto* l0 = new QHBoxLayout;
  l0->addWidget(btInserirItem);
  l0->addWidget(btnSair);
  esquerda->addLayout(l0);
  btTipoMesa = TouchBotao(QStringLiteral("Exibir Mesas"), QStringLiteral("btTipoMesa"), this);
  btTipoComanda = TouchBotao(QStringLiteral("Exibir Comandas"), QStringLiteral("btTipoComanda"), this);
  auto* l2 = new QHBoxLayout;
  l2->addWidget(btTipoMesa);
  l2->addWidget(btTipoComanda);
  esquerda->addLayout(l2);
  auto* legenda = new QLabel(
      QStringLiteral("<span style='background:#64c864'>&nbsp;&nbsp;&nbsp;</span> Livre "
                     "<span style='background:#f0dc3c'>&nbsp;&nbsp;&nbsp;</span> Fechada<br>"
                     "<span style='background:#e65050'>&nbsp;&nbsp;&nbsp;</span> Ocupada "
                     "<span style='background:#5a8ce6'>&nbsp;&nbsp;&nbsp;</span> Ag. Limpeza"),
      this);
  esquerda->addWidget(legenda);
  esquerda->addStretch();
  raiz->addLayout(esquerda);

  DBCtrlGrid1 = new TGradeTouch(Regras, this);
  auto* rolagem = new QScrollArea(this);
  rolagem->setWidgetResizable(true);
  rolagem->setWidget(DBCtrlGrid1);
  raiz->addWidget(rolagem, 1);

  auto* direita = new QVBoxLayout;
  grItens = new QTableWidget(0, 4, this);
  grItens->setObjectName(QStringLiteral("grItens"));
  grItens->setHorizontalHeaderLabels(
      {QStringLiteral("Produto"), QStringLiteral("Valor"), QStringLiteral("Qtde."), QStringLiteral("Total")});
  grItens->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  grItens->verticalHeader()->hide();
  grItens->verticalHeader()->setDefaultSectionSize(40);
  grItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grItens->setSelectionBehavior(QAbstractItemView::SelectRows);
  grItens->setMinimumWidth(300);
  direita->addWidget(grItens, 1);
  lbItem = new QLabel(this);
  lbItem->setObjectName(QStringLiteral("lbItem"));
  lbItem->setWordWrap(true);
  direita->addWidget(lbItem);
  lbItens = new QLabel(this);
  lbItens->setObjectName(QStringLiteral("lbItens"));
  lbTotalProdutos = new QLabel(this);
  lbTotalProdutos->setObjectName(QStringLiteral("lbTotalProdutos"));
  lbItensCancelados = new QLabel(this);
  lbItensCancelados->setObjectName(QStringLiteral("lbItensCancelados"));
  lbTotalVendasCaption = new QLabel(QStringLiteral("TOTAL VENDAS:"), this);
  lbTotalVendasCaption->setObjectName(QStringLiteral("lbTotalVendasCaption"));
  lbTotalVendas = new QLabel(this);
  lbTotalVendas->setObjectName(QStringLiteral("lbTotalVendas"));
  for (QLabel* l : {lbItens, lbTotalProdutos, lbItensCancelados, lbTotalVendasCaption, lbTotalVendas})
    direita->addWidget(l);
  lbTotalVendasCaption->setVisible(!Regras.bOcultarValores);
  lbTotalVendas->setVisible(!Regras.bOcultarValores);

  // The action panel: a touch station has no function keys, so every action has
  // a finger-sized button beside its shortcut.
  auto* acoes = new QGridLayout;
  btPreFechamento = TouchBotao(QStringLiteral("Pré Fechamento"), QStringLiteral("btPreFechamento"), this, 140);
  btFecharVenda = TouchBotao(QStringLiteral("Fechar Venda"), QStringLiteral("btFecharVenda"), this, 140);
  btReabrir = TouchBotao(QStringLiteral("Reabrir"), QStringLiteral("btReabrir"), this, 140);
  btCancelarItem = TouchBotao(QStringLiteral("Cancelar Item"), QStringLiteral("btCancelarItem"), this, 140);
  btCancelarVenda = TouchBotao(QStringLiteral("Cancelar Venda"), QStringLiteral("btCancelarVenda"), this, 140);
  btLiberar = TouchBotao(QStringLiteral("Liberar"), QStringLiteral("btLiberar"), this, 140);
  btTransferirItens = TouchBotao(QStringLiteral("Tranferir itens"), QStringLiteral("btTransferirItens"), this, 140);
  btTransferirMesa = TouchBotao(QStringLiteral("Transferir mesa"), QStringLiteral("btTransferirMesa"), this, 140);
  btPagamentoParcial = TouchBotao(QStringLiteral("Pagamento parcial"), QStringLiteral("btPagamentoParcial"), this, 140);
  const QList<QPushButton*> bts = {btPreFechamento, btFecharVenda,    btReabrir,        btCancelarItem,    btCancelarVenda,
                                   btLiberar,       btTransferirItens, btTransferirMesa, btPagamentoParcial};
  for (int i = 0; i < bts.size(); ++i) acoes->addWidget(bts[i], i / 2, i % 2);
  direita->addLayout(acoes);
  raiz->addLayout(direita);

  // Adding the action to the dialog is what makes its shortcut work, even for an action in no
  // menu. An empty key leaves it without a shortcut.
  const auto acao = [this](const QString& nome, const QString& texto, const QKeySequence& atalho) {
    auto* a = new QAction(texto, this);
    a->setObjectName(nome);
    if (!atalho.isEmpty()) a->setShortcut(atalho);
    addAction(a);
    return a;
  };
  acAberturaDeMesa = acao(QStringLiteral("acAberturaDeMesa"), QStringLiteral("Abertura [F1]"), Qt::Key_F1);
  acPesquisarItem = acao(QStringLiteral("acPesquisarItem"), QStringLiteral("Inserir item"), {});
  acPreFechamentoImprimir = acao(QStringLiteral("acPreFechamentoImprimir"), QStringLiteral("&Pré fechamento"), Qt::Key_F5);
  acFecharMesa = acao(QStringLiteral("acFecharMesa"), QStringLiteral("&Fechar mesa [F6]"), Qt::Key_F6);
  acReabrirMesa = acao(QStringLiteral("acReabrirMesa"), QStringLiteral("Rea&brir mesa [Ctrl+A]"),
                       QKeySequence(Qt::CTRL | Qt::Key_A));
  acCancelaItem = acao(QStringLiteral("acCancelaItem"), QStringLiteral("Cancelar item"), Qt::Key_F3);
  acCancelaMesa = acao(QStringLiteral("acCancelaMesa"), QStringLiteral("Cancelar venda"), QKeySequence(Qt::CTRL | Qt::Key_W));
  acLimparMesa = acao(QStringLiteral("acLimparMesa"), QStringLiteral("Liberar mesa"), {});
  acTranferenciaItem = acao(QStringLiteral("acTranferenciaItem"), QStringLiteral("Tranferir itens [F9]"), Qt::Key_F9);
  acTranferenciaMesa = acao(QStringLiteral("acTranferenciaMesa"), QStringLiteral("Transferir mesa [F8]"), Qt::Key_F8);
  acPagamentoAntecipado =
      acao(QStringLiteral("acPagamentoAntecipado"), QStringLiteral("&Pagamento parcial [F10]"), Qt::Key_F10);
  acAlterarTituloMesa = acao(QStringLiteral("acAlterarTituloMesa"), QStringLiteral("Alterar nome da mesa"), {});
  // Ctrl+A reopens even while the number field holds the focus.
  AtalhosDaJanelaAntesDoCampo(edMesa);
  pmMesa = new QMenu(this);
  pmMesa->setObjectName(QStringLiteral("pmMesa"));
  for (QAction* a : {acTranferenciaMesa, acPagamentoAntecipado, acAlterarTituloMesa, acLimparMesa}) pmMesa->addAction(a);

  // Wraps a handler so that the screen is redrawn after it, since the rules know nothing of the
  // widgets. If f throws, the redraw is skipped.
  const auto depois = [this](auto f) {
    return Evento([this, f] {
      f();
      AtualizaTela();
    });
  };
  connect(acAberturaDeMesa, &QAction::triggered, this, depois([this] {
            if (Regras.Acoes.abertura) Regras.Abertura(QStringLiteral("M"), 0);
          }));
  connect(acPesquisarItem, &QAction::triggered, this, depois([this] {
            if (Regras.Acoes.inserir) Regras.LancaItens(0);
          }));
  connect(acPreFechamentoImprimir, &QAction::triggered, this, depois([this] { Regras.PreFechamento(); }));
  connect(acFecharMesa, &QAction::triggered, this, depois([this] { Regras.Fechar(); }));
  connect(acReabrirMesa, &QAction::triggered, this, depois([this] {
            if (Regras.Acoes.reabrir) Regras.Reabrir();
          }));
  connect(acCancelaItem, &QAction::triggered, this, depois([this] { Regras.CancelaItem(); }));
  connect(acCancelaMesa, &QAction::triggered, this, depois([this] { Regras.CancelaVenda(); }));
  connect(acLimparMesa, &QAction::triggered, this, depois([this] { Regras.Liberar(); }));
  connect(acTranferenciaItem, &QAction::triggered, this, depois([this] { Regras.TransfereItens(); }));
  connect(acTranferenciaMesa, &QAction::triggered, this, depois([this] {
            int numero = 0;
            if (Regras.TransfereMesa(numero)) edMesa->setText(QString::number(numero));
          }));
  connect(acPagamentoAntecipado, &QAction::triggered, this, depois([this] { Regras.PagamentoParcial(); }));
  connect(acAlterarTituloMesa, &QAction::triggered, this, depois([this] {
            if (!Regras.vendaSelecionada) return;
            TfrmControleMesaRenomear dlg(this, Regras.Conexao, Regras.vendaSelecionada);
            ExecutaModal(dlg);
          }));
  // The buttons trigger the actions instead of calling the rules, so key, menu and button share
  // one handler and its checks.
  connect(btInserirItem, &QPushButton::clicked, acPesquisarItem, &QAction::trigger);
  connect(btPreFechamento, &QPushButton::clicked, acPreFechamentoImprimir, &QAction::trigger);
  connect(btFecharVenda, &QPushButton::clicked, acFecharMesa, &QAction::trigger);
  connect(btReabrir, &QPushButton::clicked, acReabrirMesa, &QAction::trigger);
  connect(btCancelarItem, &QPushButton::clicked, acCancelaItem, &QAction::trigger);
  connect(btCancelarVenda, &QPushButton::clicked, acCancelaMesa, &QAction::trigger);
  connect(btLiberar, &QPushButton::clicked, acLimparMesa, &QAction::trigger);
  connect(btTransferirItens, &QPushButton::clicked, acTranferenciaItem, &QAction::trigger);
  connect(btTransferirMesa, &QPushButton::clicked, acTranferenciaMesa, &QAction::trigger);
  connect(btPagamentoParcial, &QPushButton::clicked, acPagamentoAntecipado, &QAction::trigger);
  connect(btLimpar, &QPushButton::clicked, this, Evento([this] { edMesa->clear(); }));
  connect(btOK, &QPushButton::clicked, this, Evento([this] { btOKClick(); }));
  connect(edMesa, &QLineEdit::returnPressed, this, Evento([this] { btOKClick(); }));
  connect(btTipoMesa, &QPushButton::clicked, this, depois([this] { Regras.AlternaMesaComanda(QStringLiteral("M")); }));
  connect(btTipoComanda, &QPushButton::clicked, this,
          depois([this] { Regras.AlternaMesaComanda(QStringLiteral("C")); }));
  connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
  connect(grItens, &QTableWidget::currentCellChanged, this, Evento([this] { AtualizaTela(); }));
  DBCtrlGrid1->Clique = [this](int i) { ExecutaEvento([this, i] { TileClick(i); }); };
  DBCtrlGrid1->CliqueDuplo = [this](int i) { ExecutaEvento([this, i] { TileDuploClick(i); }); };
  // The tile under the pointer is selected and the screen redrawn before the menu opens, so its
  // entries are enabled for that tile and not for the former one. Empty space opens no menu.
  connect(DBCtrlGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    ExecutaEvento([this, p] {
      const int i = DBCtrlGrid1->Indice(p);
      if (i < 0) return;
      Regras.Seleciona(i);
      AtualizaTela();
      pmMesa->popup(DBCtrlGrid1->mapToGlobal(p));
    });
  });

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(30000);
  connect(Timer1, &QTimer::timeout, this, Evento([this] { Timer1Timer(); }));
  Timer1->start();

  // AlternaMesaComanda only filters what is loaded, so the tiles must be there before the first
  // view is chosen.
  Regras.qrVendaMesa = CarregaTilesTouch(Regras.Conexao, SessaoAtual.iEmp);
  Regras.tipoVendaSelecionada = QStringLiteral("M");
  if (!Regras.AlternaMesaComanda(Regras.acesso_mesa_usuario ? QStringLiteral("M") : QStringLiteral("C")))
    Regras.Seleciona(0);
  AtualizaTela();
}

TfrmVendaTouch::~TfrmVendaTouch() = default;

void TfrmVendaTouch::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The tab view replaces the one the constructor chose unless the user lacks the right, and the
  // brand texts go to the session. Titulo is copied after the caption may have changed, because
  // the rules use it as the title of their messages.
  ExecutaEvento([this] {
    // The screen shows the tabs whenever the user may use them.
    Regras.AlternaMesaComanda(QStringLiteral("C"));
    const TMarcaTouch m = MarcaTouch(frmMenu ? frmMenu->windowTitle() : QString());
    if (m.encontrada) {
      SessaoAtual.sInfoDevSistema1 = m.sInfoDevSistema1;
      SessaoAtual.sInfoDevSistema2 = m.sInfoDevSistema2;
      SessaoAtual.sSiteDevSistema = m.sSiteDevSistema;
      if (!m.titulo.isEmpty()) setWindowTitle(m.titulo);
    }
    Regras.Titulo = windowTitle();
    AtualizaTela();
  });
}

// Number and status are taken before Toque, which can reload the tiles and open a sale. If a free
// or reserved table still has its status afterwards, the opening did not happen. Otherwise the
// number is left selected, so that a digit typed into the field replaces it.
void TfrmVendaTouch::TileClick(int indice) {
  Regras.Seleciona(indice);
  if (const TTileTouch* o = Regras.Selecionada()) edMesa->setText(QString::number(o->nro_mesa));
  const int status = Regras.Selecionada() ? Regras.Selecionada()->status : 0;
  Regras.Toque(indice);
  // A declined opening leaves the number field empty for the next number.
  if ((status == 4 || status == 19) && Regras.Selecionada() && Regras.Selecionada()->status == status) {
    edMesa->clear();
    edMesa->setFocus();
  } else {
    edMesa->selectAll();
  }
  AtualizaTela();
}

void TfrmVendaTouch::TileDuploClick(int indice) {
  Regras.Seleciona(indice);
  if (Regras.Acoes.liberar) Regras.Liberar();
  AtualizaTela();
}

// Types into the number field without a physical keyboard. With the focus there, insert writes at
// the cursor and replaces a selection; without it the digit goes to the end.
void TfrmVendaTouch::TeclaClick(const QString& tecla) {
  if (tecla == QLatin1String("Del")) {
    edMesa->setFocus();
    // Moving to the end without marking drops a selection, so backspace removes one digit and not
    // the whole number: 125 becomes 12.
    edMesa->end(false);
    edMesa->backspace();
    return;
  }
  if (edMesa->hasFocus()) {
    edMesa->insert(tecla);
  } else {
    edMesa->setText(edMesa->text() + tecla);
    edMesa->end(false);
  }
}

// OK gives back what the field should show, so a refused number empties it.
void TfrmVendaTouch::btOKClick() {
  edMesa->setText(Regras.OK(edMesa->text()));
  AtualizaTela();
}

void TfrmVendaTouch::Timer1Timer() {
  if (atualizando_) return;
  atualizando_ = true;
  Regras.Atualiza();
  atualizando_ = false;
  AtualizaTela();
}

// Redraws the screen from the rules and enables what Acoes allows. An action and its panel button
// are set separately, so a new action needs a line in both lists. The tile grid works out its
// height again here, as the number of tiles may have changed.
void TfrmVendaTouch::AtualizaTela() {
  const bool mesa = Regras.tipoVista == QLatin1String("M");
  btTipoMesa->setEnabled(!mesa && Regras.acesso_mesa_usuario);
  btTipoComanda->setEnabled(mesa && Regras.acesso_comanda_usuario);
  lbTipoVenda->setText(mesa ? QStringLiteral("MESA") : QStringLiteral("COMANDA"));
  acFecharMesa->setText(mesa ? QStringLiteral("&Fechar mesa [F6]") : QStringLiteral("&Fechar comanda [F6]"));
  acReabrirMesa->setText(mesa ? QStringLiteral("Rea&brir mesa [Ctrl+A]") : QStringLiteral("Rea&brir comanda [Ctrl+A]"));
  acLimparMesa->setText(mesa ? QStringLiteral("Liberar mesa") : QStringLiteral("Liberar comanda"));
  acAlterarTituloMesa->setText(mesa ? QStringLiteral("Alterar nome da mesa") : QStringLiteral("Alterar nome da comanda"));
  const TAcoesTouch& a = Regras.Acoes;
  acAberturaDeMesa->setEnabled(a.abertura);
  acPesquisarItem->setEnabled(a.inserir);
  btInserirItem->setEnabled(a.inserir);
  acPreFechamentoImprimir->setEnabled(a.prefechamento);
  acFecharMesa->setEnabled(a.fechamento);
  acReabrirMesa->setEnabled(a.reabrir);
  acCancelaItem->setEnabled(a.cancela_item);
  acCancelaMesa->setEnabled(a.cancela_venda);
  acLimparMesa->setEnabled(a.liberar);
  acTranferenciaItem->setEnabled(a.transf_item);
  acTranferenciaMesa->setEnabled(a.transf_mesa);
  acPagamentoAntecipado->setEnabled(a.pagamento);
  // A title belongs to a sale: only a taken table or tab can be renamed.
  acAlterarTituloMesa->setEnabled(Regras.vendaSelecionada != 0);
  btPreFechamento->setEnabled(a.prefechamento);
  btFecharVenda->setEnabled(a.fechamento);
  btReabrir->setEnabled(a.reabrir);
  btCancelarItem->setEnabled(a.cancela_item);
  btCancelarVenda->setEnabled(a.cancela_venda);
  btLiberar->setEnabled(a.liberar);
  btTransferirItens->setEnabled(a.transf_item);
  btTransferirMesa->setEnabled(a.transf_mesa);
  btPagamentoParcial->setEnabled(a.pagamento);
  DBCtrlGrid1->Ajusta();

  const int atual = grItens->currentRow();
  // Without the blocker, filling the grid and setting its row could emit currentCellChanged, whose
  // handler calls this method again.
  const QSignalBlocker bloqueio(grItens);
  const auto& itens = Regras.qrVendaItem;
  grItens->setRowCount(int(itens.size()));
  for (int r = 0; r < int(itens.size()); ++r) {
    const auto& l = itens[std::size_t(r)];
    grItens->setItem(r, 0, new QTableWidgetItem(l.descricao_item));
    grItens->setItem(r, 1, new QTableWidgetItem(FormatoBR().FormataValor(l.vlrvenda)));
    grItens->setItem(r, 2, new QTableWidgetItem(FormatoBR().FormataQuantidade(l.qtdevenda)));
    grItens->setItem(r, 3, new QTableWidgetItem(FormatoBR().FormataValor(l.valor_total)));
  }
  // The former row is kept by position if it still exists: row 3 of a list that now has two lines
  // becomes 0, and an empty list gives -1 and no detail text.
  const int linha = atual >= 0 && atual < int(itens.size()) ? atual : (itens.empty() ? -1 : 0);
  if (linha >= 0) {
    grItens->setCurrentCell(linha, 0);
    const auto& l = itens[std::size_t(linha)];
    // The two numbers are put in first; the texts then go into one arg call, so a "%7" typed in a
    // note or a product name is not taken for a placeholder.
    lbItem->setText(QStringLiteral("Item %1  Código %2\n%3\nQtde. %4  Valor unit. %5  Total item %6\nObs: %7")
                        .arg(l.ordem_item)
                        .arg(l.id_material)
                        .arg(l.descricao_item, FormatoBR().FormataQuantidade(l.qtdevenda),
                             FormatoBR().FormataValor(l.vlrvenda), FormatoBR().FormataValor(l.valor_total),
                             l.observacao));
  } else {
    lbItem->clear();
  }
  const TTileTouch* o = Regras.Selecionada();
  // Counts and totals come from the tile, as loaded with the list, and not from the rows of the
  // grid; without a tile they show 0.
  lbItens->setText(QStringLiteral("Itens: %1").arg(o ? o->nro_itens : 0));
  lbTotalProdutos->setText(QStringLiteral("Total Produtos: ") + FormatoBR().FormataValor(o ? o->valor_venda : 0));
  lbItensCancelados->setText(QStringLiteral("Itens cancelados: %1").arg(o ? o->nro_itens_cacelados : 0));
  lbTotalVendas->setText(FormatoBR().FormataValor(o ? o->valor_venda : 0));
}

// The form lives on the stack and owns the timer, so the reloads end when this function returns.
void AbreVendaTouch(QWidget* owner, TServicosMenu& servicos) {
  TfrmVendaTouch tela(owner, servicos);
  ExecutaModal(tela);
}
