/*
 * Copies the settings of the TVURuDevice the dialog owns into the fields and writes each field
 * back to that device as it changes. The caller loads the device before showing the dialog;
 * showEvent then runs FormShow, which fills every field but the port name, a text the caller sets
 * itself. The handlers for parity, stop bits and handshake cast the list index to an enum, so the
 * order of those entries is part of the logic. mostrando_ silences the handlers while code, not
 * the user, is changing the fields.
 */
#include "uPosPrinterConfiguraSerial.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "Mensagens.h"
#include "VURuDevice.h"

namespace {

// Only a list created with editavel has a line edit. The constructor connects to lineEdit() of the
// port and speed lists, so those two must stay editable.
QComboBox* Lista(QWidget* pai, const char* nome, const QStringList& itens, bool editavel) {
  auto* c = new QComboBox(pai);
  c->setObjectName(QString::fromLatin1(nome));
  c->setEditable(editavel);
  c->addItems(itens);
  return c;
}

}  // namespace

TfrConfiguraSerial::TfrConfiguraSerial(QWidget* parent)
    : QDialog(parent), Device(std::make_unique<TVURuDevice>()) {
  setObjectName(QStringLiteral("frConfiguraSerial"));
  setWindowTitle(QStringLiteral("Porta Serial"));

  QStringList portas;
  for (int i = 1; i <= 9; ++i) portas << QStringLiteral("COM%1").arg(i);
  cmbPortaSerial = Lista(this, "cmbPortaSerial", portas, true);
  cmbBaudRate = Lista(this, "cmbBaudRate",
                      {"110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "38400", "56000",
                       "57600", "115200"},
                      true);
  // The lists are filled before any signal is connected: the first addItems moves an index from -1
  // to 0, and a connected handler would then write 5 data bits into the new device.
  cmbDataBits = Lista(this, "cmbDataBits", {"5", "6", "7", "8"}, false);
  // The position of an entry here and in the next two lists is the enum value sent to the device,
  // so entries must not be sorted, inserted or translated into another order.
  cmbParity = Lista(this, "cmbParity", {"None", "Odd", "Even", "Mark", "Space"}, false);
  cmbStopBits = Lista(this, "cmbStopBits", {"1", "1,5", "2"}, false);
  cmbHandShaking = Lista(this, "cmbHandShaking", {"Nenhum", "XON/XOFF", "RTS/CTS", "DTR/DSR"}, false);
  chHardFlow = new QCheckBox(QStringLiteral("HardFlow"), this);
  chHardFlow->setObjectName(QStringLiteral("chHardFlow"));
  chSoftFlow = new QCheckBox(QStringLiteral("SoftFlow"), this);
  chSoftFlow->setObjectName(QStringLiteral("chSoftFlow"));
  btOK = new QPushButton(QStringLiteral("OK"), this);
  btOK->setObjectName(QStringLiteral("btOK"));
  btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  btCancelar->setObjectName(QStringLiteral("btCancelar"));

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Porta Serial"), cmbPortaSerial);
  form->addRow(QStringLiteral("Baud rate (Bits por Segundo)"), cmbBaudRate);
  form->addRow(QStringLiteral("Data Bits (Bits de Dados)"), cmbDataBits);
  form->addRow(QStringLiteral("Parity (Paridade)"), cmbParity);
  form->addRow(QStringLiteral("Stop Bits (Bits de Parada)"), cmbStopBits);
  form->addRow(QStringLiteral("Handshaking (Controle de Fluxo)"), cmbHandShaking);
  auto* fluxo = new QHBoxLayout;
  fluxo->addWidget(chHardFlow);
  fluxo->addWidget(chSoftFlow);
  form->addRow(fluxo);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  botoes->addWidget(btOK);
  botoes->addWidget(btCancelar);
  auto* corpo = new QVBoxLayout(this);
  corpo->addLayout(form);
  corpo->addLayout(botoes);

  // Typed texts count when the field is left (or Enter) and at OK, chosen entries
  // at once: a speed half typed ("1" of "19200") is no speed to check.
  for (auto [combo, muda] : {std::pair{cmbPortaSerial, &TfrConfiguraSerial::cmbPortaSerialChange},
                             std::pair{cmbBaudRate, &TfrConfiguraSerial::cmbBaudRateChange}}) {
    // The init capture is there because C++17 does not let a lambda capture a structured binding
    // by its plain name.
    connect(combo, &QComboBox::textActivated, this, Evento([this, muda = muda] { (this->*muda)(); }));
    connect(combo->lineEdit(), &QLineEdit::editingFinished, this,
            Evento([this, muda = muda] { (this->*muda)(); }));
  }
  // currentIndexChanged also fires when code sets the index, hence the mostrando_ test in the
  // handlers; clicked, used for the check boxes, does not fire on setChecked.
  connect(cmbDataBits, &QComboBox::currentIndexChanged, this, Evento([this] { cmbDataBitsChange(); }));
  connect(cmbParity, &QComboBox::currentIndexChanged, this, Evento([this] { cmbParityChange(); }));
  connect(cmbStopBits, &QComboBox::currentIndexChanged, this, Evento([this] { cmbStopBitsChange(); }));
  connect(cmbHandShaking, &QComboBox::currentIndexChanged, this, Evento([this] { cmbHandShakingChange(); }));
  connect(chHardFlow, &QCheckBox::clicked, this, Evento([this] { chHardFlowClick(); }));
  connect(chSoftFlow, &QCheckBox::clicked, this, Evento([this] { chSoftFlowClick(); }));
  connect(btOK, &QPushButton::clicked, this, Evento([this] { btOKClick(); }));
  // Cancel undoes nothing in the device; the caller drops the changes by not copying them back.
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here because the header only declares TVURuDevice, and unique_ptr needs the complete
// type to delete it.
TfrConfiguraSerial::~TfrConfiguraSerial() = default;

void TfrConfiguraSerial::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  ExecutaEvento([this] { FormShow(); });
}

void TfrConfiguraSerial::FormShow() {
  mostrando_ = true;
  // The text must match exactly: 9600 finds index 6, while 250000 finds -1 and shows an empty
  // field. An empty field is skipped by cmbBaudRateChange, so OK then keeps the device's own
  // speed.
  cmbBaudRate->setCurrentIndex(cmbBaudRate->findText(QString::number(Device->GetBaud())));
  if (cmbBaudRate->currentIndex() < 0) cmbBaudRate->setEditText(QString());
  cmbDataBits->setCurrentIndex(cmbDataBits->findText(QString::number(Device->GetData())));
  cmbParity->setCurrentIndex(static_cast<int>(Device->GetParity()));
  cmbStopBits->setCurrentIndex(static_cast<int>(Device->GetStop()));
  mostrando_ = false;
  MostraFluxo();
}

// Restores the earlier flag instead of clearing it, so it can run inside another fill. Without the
// flag, setting the handshake index would call cmbHandShakingChange, which writes to the device
// and comes back here.
void TfrConfiguraSerial::MostraFluxo() {
  const bool antes = mostrando_;
  mostrando_ = true;
  cmbHandShaking->setCurrentIndex(static_cast<int>(Device->GetHandShake()));
  chHardFlow->setChecked(Device->GetHardFlow());
  chSoftFlow->setChecked(Device->GetSoftFlow());
  mostrando_ = antes;
}

void TfrConfiguraSerial::cmbPortaSerialChange() {
  if (mostrando_) return;
  Device->SetPorta(cmbPortaSerial->currentText().toStdString());
}

// Surrounding blanks are dropped, so " 9600 " gives 9600. Letters, and numbers too large for an
// int, throw before the device is touched.
void TfrConfiguraSerial::cmbBaudRateChange() {
  if (mostrando_) return;
  const QString texto = cmbBaudRate->currentText().trimmed();
  if (texto.isEmpty()) return;  // being typed
  bool ok = false;
  const int baud = texto.toInt(&ok);
  if (!ok) throw Exception(("'" + texto + "' is not a valid integer value").toStdString());
  Device->SetBaud(baud);
}

void TfrConfiguraSerial::btOKClick() {
  // The field still being typed in counts too; a speed refused keeps the dialog open.
  cmbPortaSerialChange();
  cmbBaudRateChange();
  accept();
}

void TfrConfiguraSerial::cmbDataBitsChange() {
  // An index of -1 means the device held a value that is not listed; without this test its empty
  // text would be sent as 0 data bits.
  if (mostrando_ || cmbDataBits->currentIndex() < 0) return;
  Device->SetData(cmbDataBits->currentText().toInt());
}

void TfrConfiguraSerial::cmbParityChange() {
  if (mostrando_ || cmbParity->currentIndex() < 0) return;
  Device->SetParity(static_cast<TVURuSerialParity>(cmbParity->currentIndex()));
}

void TfrConfiguraSerial::cmbStopBitsChange() {
  if (mostrando_ || cmbStopBits->currentIndex() < 0) return;
  // The index is sent, not the text: "1,5" goes out as enum value 1 and "2" as enum value 2.
  Device->SetStop(static_cast<TVURuSerialStop>(cmbStopBits->currentIndex()));
}

void TfrConfiguraSerial::cmbHandShakingChange() {
  if (mostrando_ || cmbHandShaking->currentIndex() < 0) return;
  Device->SetHandShake(static_cast<TVURuHandShake>(cmbHandShaking->currentIndex()));
  MostraFluxo();
}

void TfrConfiguraSerial::chHardFlowClick() {
  if (mostrando_) return;
  Device->SetHardFlow(chHardFlow->isChecked());
  MostraFluxo();
}

void TfrConfiguraSerial::chSoftFlowClick() {
  if (mostrando_) return;
  Device->SetSoftFlow(chSoftFlow->isChecked());
  MostraFluxo();
}
