// The widget-free part of the main window's unit: the module-button table.
#include "uMenu.h"

bool AtivaSATCartao = false;

// ---- module buttons

std::span<const TBotaoModulo> BotoesModulo() {
  // One first-field name may stand on several rows, so CheckBox2 covers three buttons. CriaRibbon
  // looks up the second field with Comando and uses the result at once, so each must be the object
  // name of a command in ComandosMenu. It also fills botoes_ in this row order.
  static const TBotaoModulo botoes[] = {
      {"ckPermiteacessomesaecomanda", "btMesa", "  &MESA", "VENDAS"},
      {"ckPermiteacessomesaecomanda", "btComanda", "  COMANDA", "VENDAS"},
      {"ckPermiteacessomesaecomanda", "btTouch", "  TOUCH", "VENDAS"},
      {"ckPermiteacessopdv", "btPdv", "  PDV", "VENDAS"},
      {"ckPermiteacessodelivery", "btDelivery", "  DELIVERY", "VENDAS"},
      {"ckPermiteacessofechamentodecontas", "btFecharconta", "FECHAMENTO DE CONTAS", "VENDAS"},
      {"ckPermiteacessomonitorpreparo", "btMonitorPreparo", "MONITOR DE PREPARO", "VENDAS"},
      {"ckPermiteacessomonitorpreparo", "btMonitorEntrega", "MONITOR DE ENTREGA", "VENDAS"},
      {"ckPermiteacessobalcao", "btBalcao", "  BALCÃO", "VENDAS"},
      {"CheckBox1", "dxBarLargeButton46", "BLOQUEIO/DESBLOQUEIO COMANDA", "VENDAS"},
      {"CheckBox2", "btCadMesas", "  MESAS", "CADASTROS"},
      {"CheckBox2", "dxBarLargeButton44", "         COMANDA", "CADASTROS"},
      {"CheckBox2", "dxBarLargeButton29", "        COMBO", "CADASTROS"},
  };
  // The span does not own the rows; it stays valid after the return because the array is static.
  return botoes;
}
