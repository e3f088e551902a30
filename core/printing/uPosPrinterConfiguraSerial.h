#pragma once
// The serial port dialog: port name, speed, data bits, parity, stop bits and flow
// control of a device of its own. Every change goes to the device at once; the
// device keeps the handshake and the two flow flags consistent, and the dialog
// shows them back after each change. The caller copies the port and the parameter
// text in before showing it and back after OK.

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QPushButton;
class TVURuDevice;

class TfrConfiguraSerial : public QDialog {
  Q_OBJECT

 public:
  explicit TfrConfiguraSerial(QWidget* parent = nullptr);
  ~TfrConfiguraSerial() override;

  std::unique_ptr<TVURuDevice> Device;

  QComboBox* cmbPortaSerial;
  QComboBox* cmbBaudRate;
  QComboBox* cmbDataBits;
  QComboBox* cmbParity;
  QComboBox* cmbStopBits;
  QComboBox* cmbHandShaking;
  QCheckBox* chHardFlow;
  QCheckBox* chSoftFlow;
  QPushButton* btOK;
  QPushButton* btCancelar;

  void FormShow();
  void btOKClick();
  void cmbPortaSerialChange();
  void cmbBaudRateChange();
  void cmbDataBitsChange();
  void cmbParityChange();
  void cmbStopBitsChange();
  void cmbHandShakingChange();
  void chHardFlowClick();
  void chSoftFlowClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  // Shows the handshake and both flow flags as the device has them.
  void MostraFluxo();
  bool mostrando_ = false;  // the fields are being filled from the device
};
