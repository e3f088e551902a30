// Quorvi: creates the main window (which connects and, at its first showing, logs
// the user in), the hidden shortcut panel, and runs until the main window closes.
#include <QApplication>
#include <QLocale>
#include <QScreen>

#include "uGanchosECF.h"
#include "uGanchosEmail.h"
#include "uControleNotaFiscalSaida.h"
#include "uItens.h"
#include "uMenu.h"
#include "uNFeSelecionarCertificado.h"
#include "uNotasDestinadas.h"
#include "uTelasCadastros.h"
#include "uTelasDelivery.h"
#include "uTelasFiscais.h"
#include "uTelasFinanceiro.h"
#include "uTelasMesas.h"
#include "uTelasNotaEntrada.h"
#include "uTelasRelatorios.h"
#include "uTelasVendas.h"
#include "uTraducoesQt.h"
#include "uConsVendaSATRegras.h"
#include "uEmissorECF.h"
#include "uGeradorSAT.h"
#include "uGerarNFCe.h"
#include "uSATConfiguracao.h"
#include "untConstSAT.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quorvi"));
  // Date and number fields read as the house does (day/month/year, decimal
  // comma), whatever language the machine was installed with.
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  // File dialogs and standard buttons speak Portuguese too.
  CarregaTraducoesQt();
  // Background e-mails report on this thread, and a failed one reaches the user.
  InstalaGanchosEmail();
  // The fiscal printer's please-wait form and questions, and the screen kept
  // alive while its reply is awaited.
  InstalaGanchosECF();
  // The certificate back ends ask the program's dialog to pick from a store.
  InstalaDialogoSelecaoCertificado();
  // The SAT settings need the application object: a missing settings file is
  // told in a box.
  IniciaConfiguracaoSAT();
  // The SAT buttons of the settings window talk to the device through the
  // fiscal layer.
  InstalaBotoesSATConfiguracao();
  // The closings issue the CF-e of a SAT or MF-e sale through the fiscal layer.
  InstalaEmissorSAT();
  // And the NFC-e, on top of it.
  InstalaEmissorNFCe();
  // And the coupon of an ECF sale on the station's fiscal printer.
  InstalaEmissorECF();
  // The cash closing sends the NFC-e its sales got in contingency.
  InstalaEnvioContingenciaNFCe();
  // The PDV's "Menu fiscal" opens the fiscal printer's menu.
  InstalaMenuFiscalECF();

  // The screens of the folders built on core wire their menu commands first.
  RegistraTelasCadastros();
  RegistraTelasMesas();
  RegistraTelasVendas();
  // The fiscal-choice window of the closings, the reprint, cancellation and
  // late-issue window and the fiscal sales console of the menu and the PDV.
  RegistraTelasFiscais();
  RegistraTelasDelivery();
  RegistraTelasFinanceiro();
  RegistraTelasNotaEntrada();
  RegistraTelasNotaSaida();
  // The NF-e import window opens the list of the notes addressed to the house.
  RegistraTelasNotasDestinadas();
  RegistraTelasRelatorios();

  auto* menu = new TfrmMenu;
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // Maximised also where no window manager does it (a bare X server).
  if (QScreen* tela = QGuiApplication::primaryScreen()) menu->setGeometry(tela->availableGeometry());
  menu->showMaximized();  // the first showing logs in or ends the program

  frmItens = new TfrmItens;
  frmItens->hide();

  int r = menu->Terminado() ? 0 : app.exec();
  delete frmItens;
  frmItens = nullptr;
  if (frmMenu) delete frmMenu;
  return r;
}
