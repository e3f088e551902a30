// The launch window's actions besides the launch of one product: the states the
// sale's status allows, the fractional item, the line actions, the moves, the
// join, the reservation, the cancel, the pre-bill and the closing.
#include <QBoxLayout>
#include <QGridLayout>
#include <QPushButton>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "uConfiguracao.h"
#include "uControleMesaAcoes.h"
#include "uControleMesaItensAcoes.h"
#include "uControleMesaReservar.h"
#include "uControlemesalancamento.h"
#include "uDinheiro.h"
#include "uFuncoesPromocao.h"
#include "uImportamesaecomanda.h"
#include "uMenu.h"
#include "uMenuServicos.h"
#include "uTravaVenda.h"
#include "uVendaItemFracionado.h"

// Starts with all actions off and turns on only those the status names, so a new flag stays
// disabled until a case sets it. The two literal flags narrow the result further: status 8 on a
// table without lines gives transferir_mesa true but transferir_item false.
TAcoesLancamento AcoesLancamentoPorStatus(bool sem_lista, int status, const QString& tipo_venda, bool com_itens,
                                          const TAcoesLancamento& anteriores) {
  TAcoesLancamento a;
  // A number missing from the occupancy list allows nothing, whatever status is passed with it, so
  // this test has to come before the switch.
  if (sem_lista) return a;
  const bool mesa = tipo_venda == QLatin1String("M");
  switch (status) {
    case 4:
    case 19:
      a.prefechamento = a.fechamento = a.reservar = true;
      return a;
    case 8:
      a.prefechamento = a.fechamento = a.reimprimir = a.juntar = a.pagamento_parcial = a.inserir_item =
          a.fracionado = a.mesa_comanda = a.cancelar = a.reservar = true;
      // On a tab this stays false while mesa_comanda, set just above, is on for both types.
      a.transferir_mesa = mesa;
      // These five act on existing lines, so a sale with no lines keeps them off even though
      // inserir_item is on.
      a.cancelar_item = a.desconto = a.observacao = a.opcionais = a.quantidade = com_itens;
      a.transferir_item = mesa && com_itens;
      return a;
    case 15: return a;
    case 21:
      a.prefechamento = a.fechamento = a.cancelar = true;
      return a;
    // An unlisted status leaves the buttons as they were. On the first call that means all off,
    // the default values of TAcoesLancamento.
    default: return anteriores;
  }
}

// Reads Venda and Itens as they stand, so both must be loaded before the call. The old Acoes goes
// in as the fallback and is replaced by the result.
void TRegrasLancamento::RecalculaAcoes() {
  // Both number and type must match, because a table and a tab can carry the same number; a Venda
  // that differs in either counts as having no row.
  const bool sem_lista = Venda.nro_mesa != numero || Venda.tipo_venda != tipo_venda;
  Acoes = AcoesLancamentoPorStatus(sem_lista, Venda.status, tipo_venda, !Itens.empty(), Acoes);
}

// Tries the three sources in order and gives 0 when none yields a waiter; callers must treat 0 as
// "none".
int TRegrasLancamento::GarcomPadrao() const {
  // The logged-in waiter counts only while the setting demands one; with the setting off, a
  // selected id is ignored and the query decides.
  if (bExigeGarconLancarItem && id_garcom_selecionado) return id_garcom_selecionado;
  int garcom = 0;
  // The last line is the one with the highest ite_001. If its gar_001 is null, coalesce goes on to
  // the first active waiter and does not look at earlier lines.
  BuscaInteiro(garcom,
               QStringLiteral("select coalesce((select i.gar_001 from vendaitem i where i.emp_001 = :emp"
                              " and i.ven_001 = :venda order by i.ite_001 desc limit 1),"
                              " (select g.usu_001 from usuarios g where g.sit_001 = 4 and g.b_funcao_garcom"
                              " order by g.usu_001 limit 1), 0)"),
               {}, false, {SessaoAtual.iEmp, vendaSelecionada});
  return garcom;
}

// Holds the insert, the waiter and the discounts in one transaction, so a composition is stored
// whole or not at all. An empty list skips all that but still recomputes the total and reloads the
// sale, which lets the caller use this after a cancelled composer too.
bool TRegrasLancamento::InsereFracionado(const std::vector<TParteFracionada>& partes) {
  if (!partes.empty()) {
    // Read before the insert: afterwards the sale's last line would be one of the new parts, not
    // the line whose waiter should be carried on.
    const int garcom = GarcomPadrao();
    TransacaoBanco t(Conexao);
    // The sale's row lock keeps the line numbers read here those the insert
    // takes (it locks the same row again within this transaction), and the
    // composition never lands on a sale another station pre-billed or closed
    // while the composer was open.
    QString recusa;
    // Only an open sale is accepted; otherwise the reason comes back in recusa for the user.
    if (!TravaVendaParaEscrita(Conexao, SessaoAtual.iEmp, vendaSelecionada, {SituacaoVenda::Aberta}, &recusa)) {
      // Ending the transaction before the message releases the row lock, so other stations don't
      // wait while the user reads it.
      t.Commit();  // nothing was written
      MostraInformacao(recusa);
      Atualiza();
      return false;
    }
    TQuery q(Conexao);
    AbreSQL(q,
            QStringLiteral("select coalesce(max(ite_001), 0) from vendaitem where emp_001 = :emp and ven_001 = :venda"),
            {SessaoAtual.iEmp, vendaSelecionada});
    const int base = q.Eof() ? 0 : q.Fields(0).AsInteger();
    q.Close();
    const int composicao = InsereLinhasFracionadas(Conexao, SessaoAtual.iEmp, vendaSelecionada, partes, true);
    // The composition number reaches all the parts in one update. With no waiter found, gar_001
    // stays as the insert left it.
    if (garcom)
      ExecutaSQLParametros(Conexao,
                           QStringLiteral("update vendaitem set gar_001 = :garcom where emp_001 = :emp"
                                          " and ven_001 = :venda and item_fracionado = :composicao"),
                           {garcom, SessaoAtual.iEmp, vendaSelecionada, composicao});
    // The discount is worked out part by part, as each has its own product, size and quantity. A
    // part without a promotion is skipped and keeps the values it was inserted with.
    for (const TParteFracionada& p : partes) {
      double valorPromocao = 0, desconto = 0, total = p.valor_fracionado;
      int tipoDesconto = 0;
      if (!DescontoPromocao(!p.tamanho.isEmpty(), p.tamanho, tipo_venda, p.id_material, valorPromocao, tipoDesconto))
        continue;
      // The total starts from valor_fracionado, the part's share; the results are rounded to money
      // only when they are written.
      CalculaDescontoItem(tipoDesconto, desconto, total, valorPromocao, p.quantidade, p.valor_unit, 0);
      ExecutaSQLParametros(Conexao,
                           QStringLiteral("update vendaitem set desconto = :desconto, ite_005 = :total"
                                          " where emp_001 = :emp and ven_001 = :venda and ite_001 = :item"),
                           {ArredondaDinheiro(desconto), ArredondaDinheiro(total), SessaoAtual.iEmp, vendaSelecionada,
                            base + p.nro_item});
    }
    t.Commit();
    // Reached only with a non-empty list, which back() needs, and after the commit, so the sale's
    // lock is already released.
    Servicos.AvisaEsoqueMinimo(partes.back().id_material, tipo_venda, partes.back().quantidade);
  }
  // Must come before Atualiza, which reads the totals back for the window.
  CalculaTotalVenda(Conexao, SessaoAtual.iEmp, vendaSelecionada);
  Atualiza();
  return !partes.empty();
}

// ---- the window

void TfrmControlemesalancamento::CriaAcoes(QBoxLayout* painel) {
  const bool mesa = Regras.tipo_venda == QLatin1String("M");
  auto* grade = new QGridLayout;
  painel->addLayout(grade);
  int n = 0;
  // Without autoDefault, Enter in a field doesn't press one of these buttons; without focus, a
  // click doesn't pull the cursor out of the field being typed in.
  auto botao = [&](const char* nome, const QString& texto) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
  };
  // Fills the grid row by row, seven to a row: the eighth button has n = 7 and lands in row 1,
  // column 0.
  auto poe = [&](QPushButton* b) {
    grade->addWidget(b, n / 7, n % 7);
    ++n;
  };
  btInserirItem = botao("btInserirItem", QStringLiteral("Inserir item [F2]"));
  btCancelarItem = botao("btCancelarItem", QStringLiteral("Cancelar item [F3]"));
  btDesconto = botao("btDesconto", QStringLiteral("Desconto no item [Ctrl+E]"));
  btObs = botao("btObs", QStringLiteral("Obs. no item [Ctrl+S]"));
  btOpcionais = botao("btOpcionais", QStringLiteral("Opcionais [Ctrl+O]"));
  btQuantidade = botao("btQuantidade", QStringLiteral("Alterar Quant. [Ctrl+Q]"));
  btFracionado = botao("btFracionado", QStringLiteral("Inserir Fracionado [F11]"));
  btTransferirItem = botao("btTransferirItem", QStringLiteral("Transferência de Item [Ctrl+T]"));
  btTransferirMesa = botao("btTransferirMesa", mesa ? QStringLiteral("Transferir mesa [F8]")
                                                    : QStringLiteral("Transferir comanda [F8]"));
  btJuntar = botao("btJuntar", mesa ? QStringLiteral("&Juntar mesas [F9]") : QStringLiteral("&Juntar comandas [F9]"));
  btMesaComanda = botao("btMesaComanda", QStringLiteral("Transferir Mesa / Comanda"));
  btReservar = botao("btReservar", mesa ? QStringLiteral("&Reservar mesa [Ctrl+F]")
                                        : QStringLiteral("&Reservar comanda [Ctrl+F]"));
  btCancelarMesa = botao("btCancelarMesa", mesa ? QStringLiteral("Cancelar mesa [Ctrl+W]")
                                                : QStringLiteral("Cancelar comanda [Ctrl+W]"));
  btFechar = botao("btFechar", mesa ? QStringLiteral("&Fechar mesa [F6]") : QStringLiteral("&Fechar comanda [F6]"));
  // The order here is the order on screen. btCliente, btPagamentoParcial, btReimprimir,
  // btPreFechamento and btSalvarFechar are not created in this method, so they must exist before
  // it is called; the loop gives them the same focus settings as the rest.
  for (QPushButton* b : {btInserirItem, btCancelarItem, btDesconto, btObs, btOpcionais, btQuantidade, btFracionado,
                         btTransferirItem, btTransferirMesa, btJuntar, btMesaComanda, btReservar, btCancelarMesa,
                         btCliente, btPagamentoParcial, btReimprimir, btPreFechamento, btFechar, btSalvarFechar}) {
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    poe(b);
  }
}

// Copies the flags to the buttons and decides nothing itself, so RecalculaAcoes must have run
// first. inserir_item drives two buttons, the insert and the product search. btCliente and
// btSalvarFechar are not in the table and keep the state they have.
void TfrmControlemesalancamento::HabilitaAcoes() {
  const TAcoesLancamento& a = Regras.Acoes;
  const std::pair<QPushButton*, bool> estados[] = {
      {btPreFechamento, a.prefechamento},  {btFechar, a.fechamento},
      {btReimprimir, a.reimprimir},        {btTransferirMesa, a.transferir_mesa},
      {btJuntar, a.juntar},                {btPagamentoParcial, a.pagamento_parcial},
      {btCancelarMesa, a.cancelar},        {btInserirItem, a.inserir_item},
      {btBuscaProduto, a.inserir_item},    {btReservar, a.reservar},
      {btFracionado, a.fracionado},        {btMesaComanda, a.mesa_comanda},
      {btCancelarItem, a.cancelar_item},   {btDesconto, a.desconto},
      {btObs, a.observacao},               {btOpcionais, a.opcionais},
      {btQuantidade, a.quantidade},        {btTransferirItem, a.transferir_item},
  };
  for (const auto& [b, on] : estados) b->setEnabled(on);
}

// The order matters: the total is stored first, Atualiza then reads it, and MostraVenda shows what
// was read. Without a selected sale there is no total to compute, but the screen is still
// refreshed.
void TfrmControlemesalancamento::AposAcao(bool recalcula_total) {
  if (recalcula_total && Regras.vendaSelecionada)
    CalculaTotalVenda(Regras.Conexao, SessaoAtual.iEmp, Regras.vendaSelecionada);
  Regras.Atualiza();
  MostraVenda();
}

// One entry for the line actions, told apart by modo. The sale is reloaded afterwards whatever the
// user did in the dialog.
void TfrmControlemesalancamento::acItensAcoesExecute(int modo) {
  if (!Regras.vendaSelecionada || Regras.Itens.empty()) {
    MostraInformacao(QStringLiteral("Esta venda não possui itens!"));
    return;
  }
  AcaoItensVenda(Regras.Servicos, this, Regras.vendaSelecionada, Regras.tipo_venda, modo);
  // A note changes no money.
  AposAcao(modo != kModoObservacao);
}

// Moves lines between sales, so two totals can change. A false result returns early and leaves the
// window open with nothing recomputed.
void TfrmControlemesalancamento::acTransferirItemExecute() {
  if (!Regras.vendaSelecionada || Regras.Itens.empty()) {
    MostraInformacao(QStringLiteral("Esta venda não possui itens!"));
    return;
  }
  int destino = 0;
  if (!AcaoTransferenciaItens(Regras.Servicos, this, Regras.vendaSelecionada, destino)) return;
  CalculaTotalVenda(Regras.Conexao, SessaoAtual.iEmp, Regras.vendaSelecionada);
  // destino stays 0 when the action reports no target sale; then only the source total is renewed.
  if (destino) CalculaTotalVenda(Regras.Conexao, SessaoAtual.iEmp, destino);
  accept();
}

void TfrmControlemesalancamento::acTransferirMesaExecute() {
  if (!Regras.vendaSelecionada) return;
  int id_mesa = 0, nro_mesa = 0;
  if (!AcaoTransferenciaMesa(Regras.Servicos, Regras.vendaSelecionada, Regras.numero, id_mesa, nro_mesa)) return;
  // Set before the window closes, so that whoever opened it finds the new table number in Regras.
  Regras.numero = nro_mesa;
  accept();
}

void TfrmControlemesalancamento::acJuntarExecute() {
  if (!Regras.vendaSelecionada) return;
  // The joined total is computed only on success, but the window closes in every case.
  if (AcaoJuntarVendas(Regras.Servicos, this, Regras.vendaSelecionada, Regras.tipo_venda,
                       Regras.Venda.descricao_mesa, Regras.Venda.valor_venda))
    CalculaTotalVenda(Regras.Conexao, SessaoAtual.iEmp, Regras.vendaSelecionada);
  // Refused, cancelled or joined: the map shows the result.
  accept();
}

void TfrmControlemesalancamento::acCancelarMesaExecute() {
  // The same two statuses for which AcoesLancamentoPorStatus turns cancelar on; keep both places
  // in step.
  if (!Regras.vendaSelecionada || (Regras.Venda.status != 8 && Regras.Venda.status != 21)) return;
  if (AcaoCancelarVenda(Regras.Servicos, this, Regras.vendaSelecionada, Regras.tipo_venda)) accept();
}

void TfrmControlemesalancamento::acFracionadoExecute() {
  if (!Regras.vendaSelecionada) return;
  // The unit price can be edited only when both settings are on, the general one and the user's.
  TfrmVendaItemFracionado dlg(this, Regras.bAlteraValorUnitario && Regras.bAlteraValorUnitarioItemUsuario,
                              Regras.bFracionadoMaiorValor, Regras.bFracionado70pcCatDiff, Regras.tipo_venda);
  ExecutaModal(dlg);
  // Tag 1 marks a confirmed composition. Anything else passes an empty list, so nothing is
  // inserted but the sale is read again before MostraVenda.
  Regras.InsereFracionado(dlg.Tag == 1 ? dlg.Regras.cdsItens : std::vector<TParteFracionada>{});
  MostraVenda();
}

void TfrmControlemesalancamento::acReservarExecute() {
  // Passes the number only when the occupancy row really belongs to it, otherwise 0.
  AbreControleMesaReservar(this, Regras.Conexao, Regras.Venda.nro_mesa == Regras.numero ? Regras.numero : 0);
  AposAcao(false);
}

void TfrmControlemesalancamento::acMesaComandaExecute() {
  if (!Regras.vendaSelecionada) return;
  TfrmImportamesaecomanda dlg(this, Regras.Conexao, Regras.vendaSelecionada, Regras.tipo_venda);
  ExecutaModal(dlg);
  accept();
}

// Works from type and number rather than from a sale, so it needs no selected sale, unlike most
// actions above.
void TfrmControlemesalancamento::acFecharExecute() {
  AcaoFecharVenda(Regras.Servicos, this, Regras.tipo_venda, Regras.numero);
  accept();
}
