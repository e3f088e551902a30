/*
 * Shows a company's tables or tabs as coloured tiles and drives each sale from opening to release.
 * TRegrasControleMesa holds the occupancy list, the selection and the permitted actions;
 * TGradeMesas paints from it, and TfrmControleMesa turns clicks, keys and a five second timer into
 * calls on it. Handlers follow one cycle: act on the selected sale, call Atualiza to read the list
 * again, then AtualizaTela to match buttons and tiles. Atualiza replaces the list, so pointers
 * taken from it before that call must not be used afterwards.
 */
#include "uControleMesa.h"

#include "uComandaUtilizavel.h"

#include <QAction>
#include <QBoxLayout>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uAtalhosJanela.h"
#include "Transacao.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uControleMesaPagamentoAntecipado.h"
#include "uControleMesaPessoas.h"
#include "uControleMesaUtilitarios.h"
#include "uControleMesaAcoes.h"
#include "uControlemesalancamento.h"
#include "uFechamentoMesaComanda.h"
#include "uControleMesaRenomear.h"
#include "uControleMesaReservar.h"
#include "uFormatoBR.h"
#include "uFuncoes.h"
#include "uMenu.h"
#include "uMenuServicos.h"
#include "uNumerador.h"
#include "uTravaVenda.h"

// ---- actions and colours

TAcoesMesa AcoesPorStatus(bool lista_vazia, int status, const QString& tipo_venda, bool comanda_bloqueada,
                          const TAcoesMesa& anteriores) {
  // Starts from an empty set, and each status switches on what it permits. An open table (8, type
  // M) gets everything except opening, releasing and reopening. The same status on a blocked tab
  // loses transfer, reserve and join, and keeps pre-billing, closing, partial payment, cancel,
  // rename and customers.
  TAcoesMesa a;
  if (lista_vazia) return a;
  switch (status) {
    case 4:
    case 19:
      a.abertura = a.prefechamento = a.fechamento = a.reservar = true;
      break;
    case 8:
      a.prefechamento = a.fechamento = a.juntar = a.pagamento_parcial = a.cancelar = a.reservar = a.renomear =
          a.clientes = true;
      a.transferencia = tipo_venda == QLatin1String("M");
      break;
    case 15:
      a.liberar = true;
      break;
    case 21:
      a.prefechamento = a.fechamento = a.reabrir = a.cancelar = a.renomear = true;
      break;
    default:
      // A status without a case of its own keeps the previous set, yet the tab restrictions below
      // still apply to it.
      a = anteriores;
  }
  if (tipo_venda == QLatin1String("C")) {
    a.reservar = false;
    if (comanda_bloqueada) a.juntar = false;
  }
  return a;
}

// Tiles and the legend in ModoClick both take their colours here, so a change shows in the two
// places at once.
QColor CorStatusMesa(int status) {
  // The main window's cell styles, so the map reads like the grids.
  switch (status) {
    case 4: return QColor(100, 255, 100);   // cxFundoVerde: free
    case 19: return QColor(108, 179, 255);  // cxFundoAzul: reserved
    case 8: return QColor(255, 100, 100);   // cxFundoVermelho: open
    case 21: return QColor(255, 255, 50);   // cxFundoAmarelo: pre-billed
    default: return QColor(190, 190, 190);  // waiting for cleaning
  }
}

// ---- rules

TRegrasControleMesa::TRegrasControleMesa(QSqlDatabase conexao, TServicosMenu& servicos, const QString& tipo)
    : Conexao(std::move(conexao)), Servicos(servicos),
      tipo_filtro(tipo == QLatin1String("M") ? QStringLiteral("M") : QStringLiteral("C")) {
  // The three user rights and the settings are read once, when the map opens, and fall back to
  // false. A change made in the registers while the map is open is not seen until it is opened
  // again. Any type other than M is treated as C.
  BuscaBoolean(acesso_mesa_usuario, QStringLiteral("select b_acesso_venda_mesa from usuarios where usu_001=:U"), {},
               false, {SessaoAtual.iUsuario});
  BuscaBoolean(acesso_comanda_usuario, QStringLiteral("select b_acesso_venda_comanda from usuarios where usu_001=:U"),
               {}, false, {SessaoAtual.iUsuario});
  BuscaBoolean(bReabrirUsuario, QStringLiteral("select b_reabrir_mesa_comanda from usuarios where usu_001=:U"), {},
               false, {SessaoAtual.iUsuario});
  bExigeGarconLancarItemMesa = LerConfigLogico(QStringLiteral("CKEXIGIRGARCOMLANCARITEM"), false);
  bExigeGarconLancarItemComanda = LerConfigLogico(QStringLiteral("CKEXIGIRGARCOMLANCARITEMCOMANDA"), false);
  bExigeSenhaReaberturaMesa = LerConfigLogico(QStringLiteral("CKEXIGIRSENHAREABRIRMESA"), false);
  bExigeSenhaReaberturaComanda = LerConfigLogico(QStringLiteral("CKEXIGIRSENHAREABRIRCOMANDA"), false);
  bTaxaAdicionalMesa = LerConfigLogico(QStringLiteral("TAXAADICIONAL"), false);
  bTaxaAdicionalComanda = LerConfigLogico(QStringLiteral("TAXAADICIONALCOMANDA"), false);
  bExigirnomeabrirmesa = LerConfigLogico(QStringLiteral("ckExigirnomemesa"), false);
}

// Gives the entries of the current mode as pointers into Ocupacao, valid until the next Atualiza.
// Tile indexes, indiceSelecionado included, are positions in this filtered list and not in
// Ocupacao: with M1, C7, M2 loaded and mode M, index 1 is M2.
std::vector<const TOcupacaoMesa*> TRegrasControleMesa::Tiles() const {
  std::vector<const TOcupacaoMesa*> r;
  for (const auto& o : Ocupacao)
    if (o.tipo_venda == tipo_filtro) r.push_back(&o);
  return r;
}

// Null when the index lies outside the filtered list, as with an empty list, so callers test the
// result before using it.
const TOcupacaoMesa* TRegrasControleMesa::Selecionada() const {
  const auto t = Tiles();
  return indiceSelecionado >= 0 && indiceSelecionado < int(t.size()) ? t[std::size_t(indiceSelecionado)] : nullptr;
}

// Keeps the selection by number and type across the reload, since positions may shift when tiles
// come or go. Both are saved first because the selection calls overwrite them.
void TRegrasControleMesa::Atualiza() {
  const int numero = nroMesaSelecionada;
  const QString tipo = tipoVendaSelecionada;
  Ocupacao = CarregaOcupacao(Conexao, SessaoAtual.iEmp);
  SelecionaNumero(numero, tipo.isEmpty() ? tipo_filtro : tipo);
}

// Brings an index outside the list back to the first tile, or to -1 when there is none, then
// copies that tile's sale, type and number into the selection fields. With 4 tiles, an index of 5
// becomes 0. The permitted actions are worked out again on each call.
void TRegrasControleMesa::Seleciona(int indice) {
  const auto t = Tiles();
  indiceSelecionado = indice >= 0 && indice < int(t.size()) ? indice : (t.empty() ? -1 : 0);
  if (const TOcupacaoMesa* o = Selecionada()) {
    vendaSelecionada = o->id_venda;
    tipoVendaSelecionada = o->tipo_venda;
    nroMesaSelecionada = o->nro_mesa;
  } else {
    // The number is left alone, so Atualiza can find the same table again if it returns to the
    // list.
    vendaSelecionada = 0;
    tipoVendaSelecionada.clear();
  }
  RecalculaAcoes();
}

// Looks among the tiles of the current mode, so a type different from tipo_filtro finds nothing.
// With no match the old position is kept if it still exists, and Seleciona falls back to the first
// tile if not.
void TRegrasControleMesa::SelecionaNumero(int numero, const QString& tipo) {
  const auto t = Tiles();
  for (std::size_t i = 0; i < t.size(); ++i)
    if (t[i]->nro_mesa == numero && t[i]->tipo_venda == tipo) return Seleciona(int(i));
  Seleciona(indiceSelecionado);
}

// Asks the database at the moment a number is entered, whereas the flag used by RecalculaAcoes is
// as old as the last refresh.
bool TRegrasControleMesa::ComandaBloqueada(int numero) const {
  TQuery q(Conexao);
  return AbreSQL(q,
                 QStringLiteral("select com_001, com_003 from comanda where emp_001=:emp_001 and com_003=:com_003"
                                " and sit_001=5"),
                 {SessaoAtual.iEmp, numero});
}

void TRegrasControleMesa::RecalculaAcoes() {
  const TOcupacaoMesa* o = Selecionada();
  // The blocked flag comes with the occupancy, so a refresh stays one query.
  const bool bloqueada = o && o->comanda_bloqueada;
  // The current Acoes goes in as the previous set, which is what lets a status without a rule
  // leave the buttons as they are.
  Acoes = AcoesPorStatus(o == nullptr, o ? o->status : 0, o ? o->tipo_venda : tipo_filtro, bloqueada, Acoes);
}

// With nothing selected the type is blank and the mode of the map supplies the word.
QString TRegrasControleMesa::NomeTipo() const {
  const QString t = tipoVendaSelecionada.isEmpty() ? tipo_filtro : tipoVendaSelecionada;
  return t == QLatin1String("M") ? QStringLiteral("mesa") : QStringLiteral("comanda");
}

// Decides whether the number typed may go on to the item entry window. True means the caller may
// open it; false covers an empty field, a refusal and a table that was just sent to release. On
// the way it may ask for the waiter, open a sale or reopen a pre-billed one. The steps run in that
// order, so a waiter refused means nothing has been opened.
bool TRegrasControleMesa::NumeroDigitado(const QString& texto, const QString& tipo) {
  const QString t = texto.trimmed();
  if (t.isEmpty()) return false;
  // A refusal after this point goes back to the tile selected before, because the search below
  // moves the selection.
  const int antes = indiceSelecionado;
  const auto recusa = [&] {
    Seleciona(antes);
    return false;
  };
  bool ok = false;
  const int numero = t.toInt(&ok);
  if (!ok) {
    MostraInformacao(QStringLiteral("Mesa inexistente!"), Titulo);
    return recusa();
  }
  tipo_filtro = tipo == QLatin1String("M") ? QStringLiteral("M") : QStringLiteral("C");
  const bool mesa = tipo_filtro == QLatin1String("M");
  // The waiter rule differs between tables and tabs. The choice and the waiter's id stay in the
  // object, where AbreControleMesa reads them when it builds the entry window.
  bExigeGarconLancarItem = mesa ? bExigeGarconLancarItemMesa : bExigeGarconLancarItemComanda;
  if (bExigeGarconLancarItem) {
    int garcom = 0;
    if (!Servicos.ConfirmacaoSenha(QStringLiteral("b_funcao_garcom"), garcom)) return recusa();
    id_garcom_selecionado = garcom;
  }

  // Taken after the password box, during which a timer refresh may have replaced Ocupacao and left
  // older pointers dangling.
  const auto tiles = Tiles();
  const TOcupacaoMesa* achado = nullptr;
  for (std::size_t i = 0; i < tiles.size(); ++i)
    if (tiles[i]->nro_mesa == numero && tiles[i]->tipo_venda == tipo_filtro) {
      // Selecting does not reload the list, so achado stays valid. The selection must be in place
      // before the switch, as LiberarMesa and ReabrirMesa work on the selected tile and take no
      // number.
      Seleciona(int(i));
      achado = tiles[i];
      break;
    }

  if (achado) {
    if (!mesa && ComandaBloqueada(numero)) {
      MostraInformacao(QStringLiteral("Comanda bloqueada!"), QStringLiteral("Alerta"));
      return recusa();
    }
    const TOcupacaoMesa o = *achado;  // the list is re-read by the actions below
    switch (o.status) {
      case 8:
        break;
      case 4:
        if (!PerguntaSimNao(QStringLiteral("A mesa ainda não foi aberta, gostaria de abri-la?"), Titulo))
          return recusa();
        // A sale is tied either to a table id or to a tab number, so for a table the tab argument
        // is 0. A free tile is confirmed here; a reserved one is confirmed inside AberturaDeMesa,
        // which avoids asking twice.
        if (!AberturaDeMesa(o.tipo_venda, mesa ? 0 : numero, o.id_mesa, o.status)) return false;
        break;
      case 19:
        if (!AberturaDeMesa(o.tipo_venda, mesa ? 0 : numero, o.id_mesa, o.status)) return false;
        break;
      case 15:
        // A table waiting for cleaning is offered for release and the answer is false either way,
        // so the entry window does not open on it.
        LiberarMesa();
        return false;
      default:
        if (!ReabrirMesa()) return false;
    }
  } else if (mesa) {
    // A table number with no tile is looked up among the active tables, status 4. The number typed
    // is mes_003, while the sale stores the key mes_001, hence the search for the id. Status 4 is
    // then passed on, so no reservation question follows.
    int id_mesa = 0;
    if (!BuscaInteiro(id_mesa, QStringLiteral("select mes_001 from mesa where mes_003=:N and emp_001=:E and sit_001=4"),
                      {}, false, {numero, SessaoAtual.iEmp})) {
      MostraInformacao(QStringLiteral("Mesa inexistente!"), Titulo);
      return recusa();
    }
    if (!AberturaDeMesa(QStringLiteral("M"), 0, id_mesa, 4)) return false;
  } else {
    // A tab without a tile needs an active registration. A blocked one gets the same message here
    // as one never registered.
    if (!ComandaUtilizavel(Conexao, SessaoAtual.iEmp, numero)) {
      MostraInformacao(QStringLiteral("Comanda inexistente!"), Titulo);
      return recusa();
    }
    if (!AberturaDeMesa(QStringLiteral("C"), numero, 0, 4)) return false;
  }
  RecalculaAcoes();
  return true;
}

// Opens a sale for a table or tab, then makes its tile the selected one. The answer is false just
// when the user declines to open a reserved table. A sale found already active still gives true,
// after the list is read again, so the caller can go on to it.
bool TRegrasControleMesa::AberturaDeMesa(const QString& tipo_venda, int comanda, int id_mesa, int status) {
  const bool mesa = tipo_venda == QLatin1String("M");
  if (mesa && status == 19 &&
      !PerguntaSimNao(QStringLiteral("A mesa está reservada, gostaria de abrir mesmo assim?"), kTituloAtencao))
    return false;
  if (VendaAtiva(tipo_venda, comanda, id_mesa)) {
    MostraInformacao(QStringLiteral("Impossível abrir a venda. A venda já encontra-se ativa!"));
    Atualiza();
    return true;
  }
  const int id = InsereVenda(tipo_venda, comanda, id_mesa);
  Atualiza();
  // An id of 0 means another station opened it first; InsereVenda has already told the user.
  if (id > 0) {
    // Found through the sale id because a table arrives here as its key id_mesa, and the selection
    // works with the number shown on the tile.
    for (const auto& o : Ocupacao)
      if (o.id_venda == id) SelecionaNumero(o.nro_mesa, o.tipo_venda);
    if (bExigirnomeabrirmesa && Renomeia) {
      // The sale is committed by now, so closing the naming dialog does not undo the opening.
      Renomeia(id);
      Atualiza();
    }
  }
  return true;
}

bool TRegrasControleMesa::VendaAtiva(const QString& tipo_venda, int comanda, int id_mesa) {
  // The stored states of a taken table: open, pre-billed, and closed while it
  // waits for its release (a table not yet cleaned is not free).
  const bool mesa = tipo_venda == QLatin1String("M");
  TQuery q(Conexao);
  DefineSQL(q, QStringLiteral("select 1 from venda v where v.ven_024=:tipo_venda and (v.ven_025=:id_mesa or"
                              " v.ven_026=:comanda) and ") +
                   CondicaoVendaOcupada() + QStringLiteral(" and v.emp_001 = :id_empresa"));
  // The unused one of the two keys is sent as null. In SQL a comparison with null is not true, so
  // the or in the query leaves just the column that fits the type: for table 3 the tab test cannot
  // match.
  AtribuiParametrosPorNome(q, {{QStringLiteral("tipo_venda"), tipo_venda},
                               {QStringLiteral("id_mesa"), mesa ? QVariant(id_mesa) : QVariant()},
                               {QStringLiteral("comanda"), mesa ? QVariant() : QVariant(comanda)},
                               {QStringLiteral("id_empresa"), SessaoAtual.iEmp}});
  q.Open();
  return !q.Eof();
}

// Creates the sale with status 8, its opening details when dados is given, and clears the table's
// reservation, all before one Commit. Returns the new sale id, or 0 when the database refuses a
// second open sale for the same table or tab. Other database errors are thrown on to the caller.
int TRegrasControleMesa::InsereVenda(const QString& tipo_venda, int comanda, int id_mesa,
                                     const TDadosAberturaVenda* dados) {
  const bool mesa = tipo_venda == QLatin1String("M");
  try {
    TransacaoBanco t(Conexao);
    // The number is drawn on the same connection and inside the transaction that inserts the sale.
    const int id = ProximoNumero({QStringLiteral("venda"), QStringLiteral("ven_001"), QStringLiteral("emp_001"), {}},
                                 SessaoAtual.iEmp, Conexao);
    TQuery q(Conexao);
    DefineSQL(q, QStringLiteral(
                     "insert into venda (ven_001, ven_029, ven_002, emp_001, dat_001_1, ven_004, ven_024, ven_025,"
                     " ven_026, cli_001, sit_001, usu_001_1, ven_023, id_caixa_abertura, terminal_abertura)"
                     " values (:id, :id, 0, :emp, localtimestamp, localtimestamp, :tipo, :id_mesa, :comanda, 0, 8,"
                     " :usuario, 'N', :caixa, :terminal)"));
    // The table or tab that does not apply is stored as null, as is the cash session when its id
    // is 0. The search in VendaAtiva relies on the same split between ven_025 and ven_026.
    AtribuiParametrosPorNome(q, {{QStringLiteral("id"), id},
                                 {QStringLiteral("emp"), SessaoAtual.iEmp},
                                 {QStringLiteral("tipo"), tipo_venda},
                                 {QStringLiteral("id_mesa"), mesa ? QVariant(id_mesa) : QVariant()},
                                 {QStringLiteral("comanda"), mesa ? QVariant() : QVariant(comanda)},
                                 {QStringLiteral("usuario"), SessaoAtual.iUsuario},
                                 {QStringLiteral("caixa"), SessaoAtual.iIDCaixa ? QVariant(SessaoAtual.iIDCaixa)
                                                                                : QVariant()},
                                 {QStringLiteral("terminal"), NomeComputador()}});
    q.ExecSQL();
    if (dados) {
      TQuery d(Conexao);
      DefineSQL(d, QStringLiteral("update venda set nro_pessoas=:pessoas, nro_couvert_m=:m, nro_couvert_f=:f,"
                                  " id_garcom_abertura=:garcom where ven_001=:id and emp_001=:emp"));
      AtribuiParametrosPorNome(d, {{QStringLiteral("pessoas"), dados->nro_pessoas},
                                   {QStringLiteral("m"), dados->nro_couvert_m},
                                   {QStringLiteral("f"), dados->nro_couvert_f},
                                   {QStringLiteral("garcom"), dados->id_garcom ? QVariant(dados->id_garcom) : QVariant()},
                                   {QStringLiteral("id"), id},
                                   {QStringLiteral("emp"), SessaoAtual.iEmp}});
      d.ExecSQL();
    }
    if (mesa) {
      TQuery m(Conexao);
      // Takes the table out of the reserved state and erases who had reserved it. The returning
      // clause gives the update a result row, which is why it can be run through AbreSQL.
      AbreSQL(m, QStringLiteral("update mesa set sit_001=4, nome_reserva=null, telefone_reserva=null,"
                                " data_reserva=null, hora_reserva=null where mes_001=:M and emp_001=:E returning 1"),
              {id_mesa, SessaoAtual.iEmp});
    }
    t.Commit();
    return id;
  } catch (const EDatabaseError& e) {
    // Another station inserted the sale of this table between our check and our
    // insert: its index refuses ours, and the user learns the table is open.
    if (!e.Mensagem().contains(QLatin1String("venda_mesa_aberta")) &&
        !e.Mensagem().contains(QLatin1String("venda_comanda_aberta")))
      throw;
    MostraInformacao(QStringLiteral("Impossível abrir a venda. A venda já encontra-se ativa!"));
    return 0;
  }
}

// Does nothing without a sale on the selected tile. After a yes it sets ven_015 of that sale to 0
// and leaves the sale's status as it is, then reads the list again.
void TRegrasControleMesa::LiberarMesa() {
  if (Ocupacao.empty() || !vendaSelecionada) return;
  if (!PerguntaSimNao(QStringLiteral("Deseja liberar esta %1?").arg(NomeTipo()), kTituloAtencao)) return;
  ExecutaSQLParametros(QStringLiteral("update venda set ven_015=0 where ven_001=:ivenda and emp_001=:emp"),
                       {vendaSelecionada, SessaoAtual.iEmp});
  Atualiza();
}

// Takes a pre-billed sale, status 21, back to open, status 8, after a question. Any other status
// returns true at once, so NumeroDigitado can call it for statuses it has no case for.
bool TRegrasControleMesa::ReabrirMesa() {
  const TOcupacaoMesa* o = Selecionada();
  if (!o || o->status != 21) return true;
  const QString nome = NomeTipo();
  if (!PerguntaSimNao(QStringLiteral("A %1 encontra-se fechada, deseja reabrir a %1 selecionada?").arg(nome),
                      kTituloAtencao))
    return false;
  const bool mesa = o->tipo_venda == QLatin1String("M");
  // The password is asked when the setting for this type demands it, or when the user lacks the
  // right to reopen.
  if ((mesa ? bExigeSenhaReaberturaMesa : bExigeSenhaReaberturaComanda) || !bReabrirUsuario) {
    int autorizou = 0;
    if (!Servicos.ConfirmacaoSenha(QStringLiteral("b_reabrir_mesa_comanda"), autorizou)) return true;
  }
  // The tile is up to a refresh old: another station may have closed or
  // cancelled the sale since, and a closed, paid table must stay closed.
  const int id_venda = o->id_venda;
  QString recusa;
  {
    // Lock, status test and update share one transaction, so no other station can change the sale
    // between the test and the write. Commit is called just when the lock was granted on a sale
    // still pre-billed.
    TransacaoBanco t(Conexao);
    if (TravaVendaParaEscrita(Conexao, SessaoAtual.iEmp, id_venda, {SituacaoVenda::PreFechada}, &recusa)) {
      ExecutaSQLParametros(Conexao, QStringLiteral("update venda set sit_001=8 where emp_001=:E and ven_001=:V"),
                           {SessaoAtual.iEmp, id_venda});
      t.Commit();
    }
  }
  // Shown after the block above has ended, so the transaction object is gone before a box waits
  // for the user.
  if (!recusa.isEmpty()) {
    MostraInformacao(recusa);
    Atualiza();
    return false;
  }
  Atualiza();
  return true;
}

// ---- the tile grid

// Paints the tiles of the current mode; a click selects, a double click opens.
class TGradeMesas : public QWidget {
 public:
  // Keeps a reference to the rules and no tiles of its own, so a repaint shows whatever the last
  // Seleciona or Atualiza left there.
  explicit TGradeMesas(TRegrasControleMesa& regras, QWidget* parent) : QWidget(parent), regras_(regras) {
    setObjectName(QStringLiteral("grMesas"));
    setMinimumSize(128, 112);
  }
  // Callbacks in place of signals, as the class has no Q_OBJECT. Each is tested before use and may
  // stay unset.
  std::function<void(int)> Clique, CliqueDuplo;
  std::function<void()> Redimensionada;

  // The grid's shape: columns of 128 and rows of 112 pixels at least.
  int Colunas() const { return std::max(1, width() / 128); }
  // AtualizaTela gives the grid a minimum height of 112 per needed row, so the rows counted here
  // have room for the tiles.
  int Linhas() const { return std::max(1, height() / 112); }
  // The spare space is shared among the tiles. A width of 1000 gives 7 columns of 142 pixels, and
  // a height of 600 gives 5 rows of 120.
  QSize TamanhoTile() const { return {width() / Colunas(), height() / Linhas()}; }
  // Turns a point into a tile index, row times columns plus column. With 7 columns and tiles of
  // 142 by 112, the point (300, 120) is row 1, column 2, index 9. Beyond the last tile the answer
  // is -1, which the mouse handlers ignore.
  int IndiceEm(const QPoint& p) const {
    const QSize t = TamanhoTile();
    const int i = (p.y() / t.height()) * Colunas() + p.x() / t.width();
    return i < int(regras_.Tiles().size()) ? i : -1;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(245, 245, 245));
    const auto tiles = regras_.Tiles();
    const QSize t = TamanhoTile();
    QFont negrito = font();
    negrito.setBold(true);
    negrito.setPointSize(font().pointSize() + 3);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      const TOcupacaoMesa& o = *tiles[i];
      // The reverse of IndiceEm, and the two must keep the same layout: index 9 in 7 columns of
      // 142 by 112 starts at x 284, y 112.
      const QRect r(int(i % std::size_t(Colunas())) * t.width(), int(i / std::size_t(Colunas())) * t.height(),
                    t.width(), t.height());
      const QRect caixa = r.adjusted(4, 4, -4, -4);
      p.setPen(int(i) == regras_.indiceSelecionado ? QPen(Qt::black, 3) : QPen(QColor(90, 90, 90), 1));
      p.setBrush(CorStatusMesa(o.status));
      p.drawRoundedRect(caixa, 6, 6);
      p.setPen(QColor(0, 90, 0));
      p.setFont(negrito);
      p.drawText(caixa.adjusted(4, 4, -4, 0), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, o.nro_nome_mesa);
      p.setFont(font());
      p.setPen(Qt::black);
      p.drawText(caixa.adjusted(4, 0, -4, 0), Qt::AlignCenter | Qt::TextWordWrap, o.desc_status);
      // A reservation time is lifted 22 pixels from the bottom to leave the last line to the
      // amount.
      if (o.hora_reserva.isValid())
        p.drawText(caixa.adjusted(4, 0, -4, -22), Qt::AlignHCenter | Qt::AlignBottom,
                   o.hora_reserva.toString(QStringLiteral("HH:mm")));
      p.drawText(caixa.adjusted(4, 0, -4, -4), Qt::AlignHCenter | Qt::AlignBottom,
                 QStringLiteral("R$ ") + FormatoBR().FormataValor(o.valor_venda));
    }
  }
  // A new width changes the number of columns and so the rows needed; the window answers by
  // setting the minimum height again.
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    if (Redimensionada) Redimensionada();
  }
  // The mouse button is not looked at, so a right click also selects the tile.
  void mousePressEvent(QMouseEvent* e) override {
    const int i = IndiceEm(e->pos());
    if (i >= 0 && Clique) Clique(i);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    const int i = IndiceEm(e->pos());
    if (i >= 0 && CliqueDuplo) CliqueDuplo(i);
  }

 private:
  TRegrasControleMesa& regras_;
};

// ---- the window

TfrmControleMesa::TfrmControleMesa(QWidget* Sender, TServicosMenu& servicos, const QString& tipo)
    : QDialog(Sender), Regras(servicos.Conexao, servicos, tipo) {
  setObjectName(QStringLiteral("frmControleMesa"));
  // The right to either tables or tabs is enough to open the map; ModoClick then checks the one
  // for the mode in use.
  servicos.VerificaPermissaoAcesso(Regras.acesso_mesa_usuario || Regras.acesso_comanda_usuario);
  servicos.VerificaCaixaAberto();
  Regras.Titulo = frmMenu ? frmMenu->cabecalho : QString();
  setWindowTitle(Regras.Titulo);
  setMinimumSize(1024, 590);

  auto* raiz = new QHBoxLayout(this);
  auto* esquerda = new QVBoxLayout;
  raiz->addLayout(esquerda);
  rbMesa = new QRadioButton(QStringLiteral("Mesa"), this);
  rbMesa->setObjectName(QStringLiteral("rbMesa"));
  rbComanda = new QRadioButton(QStringLiteral("Comanda"), this);
  rbComanda->setObjectName(QStringLiteral("rbComanda"));
  // A mode the user may not use cannot be picked by hand, though the map can still be opened in it
  // through tipo.
  rbMesa->setEnabled(Regras.acesso_mesa_usuario);
  rbComanda->setEnabled(Regras.acesso_comanda_usuario);
  edNumero = new QLineEdit(this);
  edNumero->setObjectName(QStringLiteral("edNumero"));
  QFont grande = edNumero->font();
  grande.setPointSize(grande.pointSize() + 8);
  edNumero->setFont(grande);
  btReabrir = new QPushButton(QStringLiteral("Rea&brir mesa [Ctrl+A]"), this);
  btReabrir->setObjectName(QStringLiteral("btReabrir"));
  btClientes = new QPushButton(QStringLiteral("Adicionar Clientes ao Pedido"), this);
  btClientes->setObjectName(QStringLiteral("btClientes"));
  btPagamentoParcial = new QPushButton(QStringLiteral("&Pagamento parcial [F10]"), this);
  btPagamentoParcial->setObjectName(QStringLiteral("btPagamentoParcial"));
  btPreFechamento = new QPushButton(QStringLiteral("Pré Fechamento [F5]"), this);
  btPreFechamento->setObjectName(QStringLiteral("btPreFechamento"));
  btPreFechamento->setMinimumHeight(48);
  btTransferir = new QPushButton(QStringLiteral("Transferir mesa [F8]"), this);
  btTransferir->setObjectName(QStringLiteral("btTransferir"));
  btJuntar = new QPushButton(QStringLiteral("&Juntar mesas [F9]"), this);
  btJuntar->setObjectName(QStringLiteral("btJuntar"));
  lbCliente = new QLabel(this);
  lbCliente->setObjectName(QStringLiteral("lbCliente"));
  lbLegenda = new QLabel(this);
  lbLegenda->setObjectName(QStringLiteral("lbLegenda"));
  lbLegenda->setTextFormat(Qt::RichText);
  btReservar = new QPushButton(QStringLiteral("&Reservar mesa [Ctrl+F]"), this);
  btReservar->setObjectName(QStringLiteral("btReservar"));
  btCancelar = new QPushButton(QStringLiteral("Cancelar mesa [Ctrl+W]"), this);
  btCancelar->setObjectName(QStringLiteral("btCancelar"));
  btFechar = new QPushButton(QStringLiteral("Fechamento Mesa [F6]"), this);
  btFechar->setObjectName(QStringLiteral("btFechar"));
  btFechar->setMinimumHeight(48);
  btUtilitarios = new QPushButton(QStringLiteral("Utilitários (Ctrl+U)"), this);
  btUtilitarios->setObjectName(QStringLiteral("btUtilitarios"));
  btSair = new QPushButton(QStringLiteral("SAIR "), this);
  btSair->setObjectName(QStringLiteral("btSair"));
  const QString logo = CaminhoPrograma(QStringLiteral("imagens\\logoMesa.png"));
  if (QFile::exists(logo)) {
    auto* lbLogo = new QLabel(this);
    lbLogo->setObjectName(QStringLiteral("imgLogo"));
    lbLogo->setPixmap(QPixmap(logo).scaledToWidth(200, Qt::SmoothTransformation));
    esquerda->addWidget(lbLogo);
  }
  esquerda->addWidget(rbMesa);
  esquerda->addWidget(rbComanda);
  esquerda->addWidget(edNumero);
  esquerda->addWidget(btCancelar);
  esquerda->addWidget(btReabrir);
  esquerda->addWidget(btClientes);
  esquerda->addWidget(btPagamentoParcial);
  esquerda->addWidget(btPreFechamento);
  esquerda->addWidget(btFechar);
  esquerda->addWidget(btTransferir);
  esquerda->addWidget(btJuntar);
  esquerda->addWidget(btReservar);
  esquerda->addWidget(btUtilitarios);
  esquerda->addWidget(lbCliente);
  esquerda->addStretch();
  esquerda->addWidget(lbLegenda);
  esquerda->addWidget(btSair);

  auto* rolagem = new QScrollArea(this);
  // The grid follows the width of the view and grows past its height through the minimum set in
  // AtualizaTela, so just the vertical bar is needed.
  rolagem->setWidgetResizable(true);
  rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grMesas = new TGradeMesas(Regras, rolagem);
  rolagem->setWidget(grMesas);
  raiz->addWidget(rolagem, 1);

  acAbertura = new QAction(QStringLiteral("Abertura [F1]"), this);
  acAbertura->setObjectName(QStringLiteral("acAbertura"));
  acAbertura->setShortcut(Qt::Key_F1);
  acReabrir = new QAction(QStringLiteral("Rea&brir mesa [Ctrl+A]"), this);
  acReabrir->setObjectName(QStringLiteral("acReabrir"));
  acReabrir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  acLiberar = new QAction(QStringLiteral("Liberar mesa"), this);
  acLiberar->setObjectName(QStringLiteral("acLiberar"));
  acClientes = new QAction(QStringLiteral("Clientes"), this);
  acClientes->setObjectName(QStringLiteral("acClientes"));
  acPagamentoParcial = new QAction(QStringLiteral("&Pagamento parcial [F10]"), this);
  acPagamentoParcial->setObjectName(QStringLiteral("acPagamentoParcial"));
  acPagamentoParcial->setShortcut(Qt::Key_F10);
  acPreFechamento = new QAction(QStringLiteral("Pré Fechamento [F5]"), this);
  acPreFechamento->setObjectName(QStringLiteral("acPreFechamento"));
  acPreFechamento->setShortcut(Qt::Key_F5);
  // Actions and buttons share these captions, and ModoClick rewrites both when the mode changes.
  acTransferir = new QAction(btTransferir->text(), this);
  acTransferir->setObjectName(QStringLiteral("acTransferir"));
  acTransferir->setShortcut(Qt::Key_F8);
  acJuntar = new QAction(btJuntar->text(), this);
  acJuntar->setObjectName(QStringLiteral("acJuntar"));
  acJuntar->setShortcut(Qt::Key_F9);
  acUtilitarios = new QAction(QStringLiteral("Utilitários (Ctrl+U)"), this);
  acUtilitarios->setObjectName(QStringLiteral("acUtilitarios"));
  acUtilitarios->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
  addAction(acUtilitarios);
  acReservar = new QAction(btReservar->text(), this);
  acReservar->setObjectName(QStringLiteral("acReservar"));
  acReservar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  acRenomear = new QAction(QStringLiteral("Alterar título da mesa"), this);
  acRenomear->setObjectName(QStringLiteral("acRenomear"));
  CriaAcoesEncerramento();
  // A QAction shortcut works once the action belongs to a widget, hence these calls on the window.
  // Actions without a key need no such call.
  addAction(acReservar);
  addAction(acAbertura);
  addAction(acReabrir);
  addAction(acPagamentoParcial);
  addAction(acPreFechamento);
  addAction(acTransferir);
  addAction(acJuntar);
  pmMesa = new QMenu(this);
  pmMesa->setObjectName(QStringLiteral("pmMesa"));
  pmMesa->addAction(acPagamentoParcial);
  pmMesa->addAction(acTransferir);
  pmMesa->addAction(acLiberar);
  pmMesa->addAction(acRenomear);
  grMesas->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grMesas, &QWidget::customContextMenuRequested, this,
          Evento([this](const QPoint& p) {
            // The tile under the pointer is selected before the menu appears, since the menu's
            // actions work on the selection. Over empty space the earlier selection stays.
            const int i = grMesas->IndiceEm(p);
            if (i >= 0) TileClick(i);
            pmMesa->popup(grMesas->mapToGlobal(p));
          }));

  tmAtualiza = new QTimer(this);
  tmAtualiza->setObjectName(QStringLiteral("tmAtualiza"));
  tmAtualiza->setInterval(5000);

  // clicked is used and not toggled: TileClick sets these buttons from code, and that must not run
  // ModoClick, which would jump to the first tile.
  connect(rbMesa, &QRadioButton::clicked, this, Evento([this] { ModoClick(QStringLiteral("M")); }));
  connect(rbComanda, &QRadioButton::clicked, this, Evento([this] { ModoClick(QStringLiteral("C")); }));
  connect(edNumero, &QLineEdit::returnPressed, this, Evento([this] { edNumeroExit(); }));
  connect(acAbertura, &QAction::triggered, this, Evento([this] { acAberturaExecute(); }));
  connect(acReabrir, &QAction::triggered, this, Evento([this] { acReabrirExecute(); }));
  connect(btReabrir, &QPushButton::clicked, this, Evento([this] { acReabrirExecute(); }));
  connect(acLiberar, &QAction::triggered, this, Evento([this] { acLiberarExecute(); }));
  connect(acClientes, &QAction::triggered, this, Evento([this] { acClientesExecute(); }));
  connect(btClientes, &QPushButton::clicked, this, Evento([this] { acClientesExecute(); }));
  connect(acPagamentoParcial, &QAction::triggered, this, Evento([this] { acPagamentoParcialExecute(); }));
  connect(btPagamentoParcial, &QPushButton::clicked, this, Evento([this] { acPagamentoParcialExecute(); }));
  connect(acPreFechamento, &QAction::triggered, this, Evento([this] { acPreFechamentoExecute(); }));
  connect(btPreFechamento, &QPushButton::clicked, this, Evento([this] { acPreFechamentoExecute(); }));
  connect(acTransferir, &QAction::triggered, this, Evento([this] { acTransferirExecute(); }));
  connect(btTransferir, &QPushButton::clicked, this, Evento([this] { acTransferirExecute(); }));
  connect(acJuntar, &QAction::triggered, this, Evento([this] { acJuntarExecute(); }));
  connect(acUtilitarios, &QAction::triggered, this, Evento([this] {
    TfrmControleMesaUtilitarios frm(this, Regras.Servicos);
    ExecutaModal(frm);
  }));
  connect(btUtilitarios, &QPushButton::clicked, acUtilitarios, &QAction::trigger);
  // The number field holds the focus while the map is open: the map's Ctrl
  // keys (reopen, utilities, cancel) must reach the map through it.
  AtalhosDaJanelaAntesDoCampo(edNumero);
  connect(btJuntar, &QPushButton::clicked, this, Evento([this] { acJuntarExecute(); }));
  connect(acReservar, &QAction::triggered, this, Evento([this] { acReservarExecute(); }));
  connect(btReservar, &QPushButton::clicked, this, Evento([this] { acReservarExecute(); }));
  connect(acRenomear, &QAction::triggered, this, Evento([this] { acRenomearExecute(); }));
  // Lets the rules ask for a name after an opening without knowing about windows. The menu action
  // for renaming goes through the same function.
  Regras.Renomeia = [this](int id_venda) {
    TfrmControleMesaRenomear dlg(this, Regras.Conexao, id_venda);
    ExecutaModal(dlg);
  };
  connect(btSair, &QPushButton::clicked, this, &QDialog::reject);
  connect(tmAtualiza, &QTimer::timeout, this, Evento([this] { tmAtualizaTimer(); }));
  grMesas->Clique = [this](int i) { ExecutaEvento([this, i] { TileClick(i); }); };
  grMesas->Redimensionada = [this] { AtualizaTela(); };
  // TileClick writes the tile's number into edNumero, and edNumeroExit reads it from there, so a
  // double click follows the same path as typing the number and pressing Enter.
  grMesas->CliqueDuplo = [this](int i) {
    ExecutaEvento([this, i] {
      TileClick(i);
      edNumeroExit();
    });
  };

  // The list has to be loaded before ModoClick selects the first tile and sets captions and
  // buttons. The timer starts last, when the window is ready to be refreshed.
  Regras.Atualiza();
  (Regras.tipo_filtro == QLatin1String("M") ? rbMesa : rbComanda)->setChecked(true);
  ModoClick(Regras.tipo_filtro);
  tmAtualiza->start();
}

TfrmControleMesa::~TfrmControleMesa() = default;

void TfrmControleMesa::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The view has its real width by now, so the rows are worked out again from it.
  AtualizaTela();
  edNumero->setFocus();
}

// Switches the map between tables and tabs: rewrites the captions and the legend, then selects the
// first tile. The constructor calls it too, for the starting mode.
void TfrmControleMesa::ModoClick(const QString& tipo) {
  edNumero->clear();
  Regras.tipo_filtro = tipo;
  const bool mesa = tipo == QLatin1String("M");
  if (!(mesa ? Regras.acesso_mesa_usuario : Regras.acesso_comanda_usuario)) {
    // Qt does not let the checked button of an exclusive group be unchecked, so exclusivity is
    // lifted for that moment and then restored.
    MostraAviso(QStringLiteral("Acesso negado para o usuário %1!").arg(SessaoAtual.sUsuario));
    (mesa ? rbMesa : rbComanda)->setAutoExclusive(false);
    (mesa ? rbMesa : rbComanda)->setChecked(false);
    (mesa ? rbMesa : rbComanda)->setAutoExclusive(true);
    return;
  }
  const QString nome = mesa ? QStringLiteral("mesa") : QStringLiteral("comanda");
  btReabrir->setText(QStringLiteral("Rea&brir %1 [Ctrl+A]").arg(nome));
  acReabrir->setText(btReabrir->text());
  acLiberar->setText(QStringLiteral("Liberar %1").arg(nome));
  btTransferir->setText(QStringLiteral("Transferir %1 [F8]").arg(nome));
  acTransferir->setText(btTransferir->text());
  btJuntar->setText(QStringLiteral("&Juntar %1s [F9]").arg(nome));
  acJuntar->setText(btJuntar->text());
  btReservar->setText(QStringLiteral("&Reservar %1 [Ctrl+F]").arg(nome));
  acFechar->setText(QStringLiteral("&Fechar %1 [F6]").arg(nome));
  btFechar->setText(acFechar->text());
  btCancelar->setText(QStringLiteral("Cancelar %1 [Ctrl+W]").arg(nome));
  acCancelar->setText(btCancelar->text());
  acReservar->setText(btReservar->text());
  acRenomear->setText(QStringLiteral("Alterar nome da %1").arg(nome));
  auto item = [](int status, const char* texto) {
    return QStringLiteral("<span style='background:%1'>&nbsp;&nbsp;&nbsp;&nbsp;</span> %2<br>")
        .arg(CorStatusMesa(status).name(), QString::fromUtf8(texto));
  };
  lbLegenda->setText(item(21, "Fechada") + item(8, "Ocupada") + item(15, "Ag. Limpeza") +
                     (mesa ? item(19, "Reserva") : QString()));
  // The old index belonged to the other mode's list, so the selection starts over. An empty list
  // gives no selection and disables the actions.
  Regras.Seleciona(0);
  AtualizaTela();
  // During construction the window is not visible yet, and showEvent sets the focus later.
  if (isVisible()) edNumero->setFocus();
}

// Brings height, buttons and tiles in line with Regras; it reads nothing from the database, so it
// has to follow any call that changes the list or the selection.
void TfrmControleMesa::AtualizaTela() {
  const auto n = Regras.Tiles().size();
  // Rows needed for the tiles at the present width; the scroll area shows its
  // bar only when they do not fit.
  const int colunas = std::max(1, grMesas->parentWidget() ? grMesas->parentWidget()->width() / 128 : 1);
  // Rounds up to whole rows: a view 900 wide holds 7 columns, so 20 tiles need (20 + 6) / 7 = 3
  // rows and 336 pixels. No tiles still count as one row.
  const int linhas = std::max<int>(1, int((n + std::size_t(colunas) - 1) / std::size_t(colunas)));
  grMesas->setMinimumHeight(linhas * 112);
  // The buttons are connected on their own and not tied to the actions, so each pair has to be
  // switched together.
  const TAcoesMesa& a = Regras.Acoes;
  acAbertura->setEnabled(a.abertura);
  acReabrir->setEnabled(a.reabrir);
  btReabrir->setEnabled(a.reabrir);
  acLiberar->setEnabled(a.liberar);
  acClientes->setEnabled(a.clientes);
  btClientes->setEnabled(a.clientes);
  acPagamentoParcial->setEnabled(a.pagamento_parcial);
  btPagamentoParcial->setEnabled(a.pagamento_parcial);
  acPreFechamento->setEnabled(a.prefechamento);
  btPreFechamento->setEnabled(a.prefechamento);
  acTransferir->setEnabled(a.transferencia);
  btTransferir->setEnabled(a.transferencia);
  acJuntar->setEnabled(a.juntar);
  btJuntar->setEnabled(a.juntar);
  acReservar->setEnabled(a.reservar);
  btReservar->setEnabled(a.reservar);
  acRenomear->setEnabled(a.renomear);
  acFechar->setEnabled(a.fechamento);
  btFechar->setEnabled(a.fechamento);
  acCancelar->setEnabled(a.cancelar);
  btCancelar->setEnabled(a.cancelar);
  grMesas->update();
}

void TfrmControleMesa::TileClick(int indice) {
  Regras.Seleciona(indice);
  const TOcupacaoMesa* o = Regras.Selecionada();
  if (!o) return;
  // The number goes into the field so that Enter opens the tile just clicked. Checking the radio
  // button from code does not emit clicked, so the mode's captions and selection are not reset.
  edNumero->setText(QString::number(o->nro_mesa));
  (o->tipo_venda == QLatin1String("M") ? rbMesa : rbComanda)->setChecked(true);
  QString cliente;
  BuscaString(cliente,
              QStringLiteral("select c.cli_003 from venda v join clientes c on c.emp_001 = v.emp_001 and"
                             " c.cli_001 = v.cli_001 where v.emp_001 = :E and v.sit_001 = 8 and v.ven_026 = :N"),
              {}, false, {SessaoAtual.iEmp, o->nro_mesa});
  lbCliente->setText(cliente);
  AtualizaTela();
}

// Runs on Enter in the number field and on a double click. NumeroDigitado decides and may open a
// sale; on success the entry window is opened, and the map is read again once it returns.
void TfrmControleMesa::edNumeroExit() {
  const QString texto = edNumero->text();
  const QString tipo = rbMesa->isChecked() ? QStringLiteral("M") : QStringLiteral("C");
  bool abrir = false;
  try {
    abrir = Regras.NumeroDigitado(texto, tipo);
  } catch (const EAbort&) {
    abrir = false;
  }
  if (!abrir) {
    edNumero->clear();
    AtualizaTela();
    return;
  }
  AtualizaTela();
  // The map is not refreshed while the entry window is open. The local object restarts the timer
  // when the method ends, by an exception too; without it the map would stop updating.
  tmAtualiza->stop();
  struct Reinicia {
    QTimer* t;
    ~Reinicia() { t->start(); }
  } reinicia{tmAtualiza};
  // NumeroDigitado has already accepted this text as a number and set tipo_filtro to the mode it
  // was typed in.
  if (AbreLancamento) AbreLancamento(texto.trimmed().toInt(), Regras.tipo_filtro);
  Regras.Atualiza();
  edNumero->clear();
  edNumero->setFocus();
  AtualizaTela();
}

void TfrmControleMesa::tmAtualizaTimer() {
  // A box shown during a refresh runs a nested event loop in which the timer
  // fires again: that tick is skipped.
  if (atualizando_) return;
  atualizando_ = true;
  // Clears the flag on every way out. If an exception left it set, each later tick would return at
  // once and the map would no longer refresh itself.
  struct Fim {
    bool& b;
    ~Fim() { b = false; }
  } fim{atualizando_};
  Regras.Atualiza();
  AtualizaTela();
}

void TfrmControleMesa::acAberturaExecute() {
  const TOcupacaoMesa* o = Regras.Selecionada();
  if (!o) return;
  const TOcupacaoMesa s = *o;
  if (!Regras.AberturaDeMesa(QStringLiteral("M"), 0, s.id_mesa, s.status)) {
    edNumero->clear();
    edNumero->setFocus();
  }
  AtualizaTela();
}

void TfrmControleMesa::acReabrirExecute() {
  // False means the question was answered with no or the lock was refused, and the number typed is
  // dropped. The tile's state is shown anew in both cases.
  if (!Regras.ReabrirMesa()) {
    edNumero->clear();
    edNumero->setFocus();
  }
  AtualizaTela();
}

void TfrmControleMesa::acLiberarExecute() {
  Regras.LiberarMesa();
  edNumero->clear();
  edNumero->setFocus();
  AtualizaTela();
}

// The dialogs of the selected tile; the list is read again after each.
void TfrmControleMesa::acClientesExecute() {
  // Checked again here although the button is disabled for other states; a sale id of 0 means
  // there is no sale to attach customers to.
  if (!Regras.Acoes.clientes || !Regras.vendaSelecionada) return;
  AbreControleMesaPessoas(this, Regras.vendaSelecionada);
  Regras.Atualiza();
  AtualizaTela();
}

void TfrmControleMesa::acPagamentoParcialExecute() {
  if (!Regras.Acoes.pagamento_parcial || !Regras.vendaSelecionada) return;
  AbrePagamentoAntecipado(this, Regras.Servicos, Regras.vendaSelecionada, false);
  Regras.Atualiza();
  AtualizaTela();
}

void TfrmControleMesa::acPreFechamentoExecute() {
  const TOcupacaoMesa* o = Regras.Selecionada();
  if (!Regras.Acoes.prefechamento || !o) return;
  // A copy, because o points into Ocupacao and a timer tick during the dialog may replace that
  // list.
  const TOcupacaoMesa s = *o;
  ExecutaPreFechamento(this, Regras.Servicos, s.tipo_venda, s.nro_mesa);
  Regras.Atualiza();
  AtualizaTela();
}

void TfrmControleMesa::acTransferirExecute() {
  const TOcupacaoMesa* o = Regras.Selecionada();
  if (!o || !Regras.Acoes.transferencia) return;
  const TOcupacaoMesa s = *o;
  int id_mesa = 0, numero = 0;
  const bool movida = AcaoTransferenciaMesa(Regras.Servicos, s.id_venda, s.nro_mesa, id_mesa, numero);
  // The list must be read before the destination is selected. When a sale moves from table 5 to
  // table 12, this call selects 5 again, and SelecionaNumero then moves to 12, whose tile now
  // carries the sale.
  Regras.Atualiza();
  if (movida) {
    // The sale now stands on the destination table: its tile is the selected one.
    Regras.SelecionaNumero(numero, QStringLiteral("M"));
    edNumero->setText(QString::number(numero));
  }
  AtualizaTela();
}

void TfrmControleMesa::acJuntarExecute() {
  const TOcupacaoMesa* o = Regras.Selecionada();
  if (!o || !Regras.Acoes.juntar) return;
  const TOcupacaoMesa s = *o;
  // After a join the total of the receiving sale is worked out before the list is read, so its
  // tile shows the new amount. The copy in s is what keeps the sale id usable after the dialog.
  if (AcaoJuntarVendas(Regras.Servicos, this, s.id_venda, s.tipo_venda, s.descricao_mesa, s.valor_venda))
    CalculaTotalVenda(Regras.Conexao, SessaoAtual.iEmp, s.id_venda);
  Regras.Atualiza();
  AtualizaTela();
}

// Opens the map and gives it the way to open item entry. The function captures mapa by reference,
// which holds because mapa outlives the modal run. The waiter settings are read when a number is
// accepted, so they are those NumeroDigitado has just set.
void AbreControleMesa(QWidget* owner, TServicosMenu& servicos, const QString& tipo) {
  TfrmControleMesa mapa(owner, servicos, tipo);
  mapa.AbreLancamento = [&mapa, &servicos](int numero, const QString& t) {
    TfrmControlemesalancamento lancamento(&mapa, servicos, numero, t, mapa.Regras.bExigeGarconLancarItem,
                                          mapa.Regras.id_garcom_selecionado);
    ExecutaModal(lancamento);
  };
  ExecutaModal(mapa);
}

void TfrmControleMesa::acReservarExecute() {
  const TOcupacaoMesa* o = Regras.Selecionada();
  // With no tile selected the dialog starts with table number 0.
  AbreControleMesaReservar(this, Regras.Conexao, o ? o->nro_mesa : 0);
  Regras.Atualiza();
  AtualizaTela();
}

void TfrmControleMesa::acRenomearExecute() {
  // The title belongs to the sale and not to the table, so a tile without one has nothing to
  // rename.
  if (!Regras.vendaSelecionada) return;
  Regras.Renomeia(Regras.vendaSelecionada);
  Regras.Atualiza();
  AtualizaTela();
}
