/*
 * Registers, under the names of the menu commands, the functions that open the table, tab and
 * preparation monitor windows, and gives the counter screens their item-actions dialog. Nothing
 * opens during registration: each function runs later with the menu it receives, and takes owner
 * and services from it at that moment.
 */
#include "uTelasMesas.h"

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uBloqueiocomanda.h"
#include "uConsComanda.h"
#include "uControleMesa.h"
#include "uControleMesaItensAcoes.h"
#include "uControlemesalancamento.h"
#include "uDetalhemesa.h"
#include "uJuncaoefechamentocomanda.h"
#include "uMenu.h"
#include "uMenuComandos.h"
#include "uMenuServicos.h"
#include "uMonitorpreparo.h"
#include "uRegrasVendaBalcao.h"
#include "uVendaTouch.h"

// Has to run before the commands are used. The lambdas capture nothing, so they hold no pointer to
// a menu that may be gone.
void RegistraTelasMesas() {
  // The counter screens use the same item-actions dialog for their lines; they
  // ask for their own rights first and pass the acting user.
  DefineJanelaAcoesItensVenda([](QWidget* dono, int id_venda, int id_usuario, int modo) {
    TfrmControleMesaItensAcoes dlg(dono, ConexaoPrincipal(), id_venda, id_usuario, modo, false, false, 0);
    ExecutaModal(dlg);
  });
  DefineAberturaComando("btTouch", [](TfrmMenu& m) { AbreVendaTouch(DonoTelas(m), *m.Servicos); });
  DefineAberturaComando("btMesa", [](TfrmMenu& m) { AbreControleMesa(DonoTelas(m), *m.Servicos, QStringLiteral("M")); });
  DefineAberturaComando("btComanda",
                        [](TfrmMenu& m) { AbreControleMesa(DonoTelas(m), *m.Servicos, QStringLiteral("C")); });
  DefineAberturaComando("btFecharconta", [](TfrmMenu& m) {
    // Cria may return no window; then nothing is shown.
    if (auto frm = TfrmJuncaoefechamentocomanda::Cria(DonoTelas(m), *m.Servicos)) ExecutaModal(*frm);
  });
  DefineAberturaComando("dxBarLargeButton46", [](TfrmMenu& m) { AbreTelaModal<TfrmBloqueiocomanda>(m); });
  DefineAberturaComando("btCadMesas", [](TfrmMenu& m) { AbreTelaModal<TfrmDetalhemesa>(m); });
  DefineAberturaComando("dxBarLargeButton44", [](TfrmMenu& m) { TfrmConsComanda::Abre(DonoTelas(m)); });
  DefineAberturaComando("btMonitorPreparo", [](TfrmMenu& m) {
    AbreMonitorPreparo(DonoTelas(m), m.Servicos->Conexao, kMonitorProducao);
  });
  DefineAberturaComando("btMonitorEntrega", [](TfrmMenu& m) {
    AbreMonitorPreparo(DonoTelas(m), m.Servicos->Conexao, kMonitorEntrega);
  });
}
