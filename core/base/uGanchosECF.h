#pragma once
// The program's window services for the fiscal-printer drivers: the borderless
// please-wait form run modally, the Yes/No and error boxes through the message
// service, bringing the program to the front, and processing window messages
// while a reply is awaited. Installed once, when the program starts.

#include <QDialog>
#include <functional>

#include "VURuECFJanelas.h"

// The please-wait form: no border, on top, sized to its text.
class TfrmAguardeECF : public QDialog, public TVURuECFFormAguarde {
  Q_OBJECT
 public:
  TfrmAguardeECF(std::function<bool(int)> TeclaPressionada, std::function<bool()> PodeFechar,
                 QWidget* parent = nullptr);

  void ExecutarModal(std::function<void()> Iniciar) override;
  void Mostrar() override;
  void Fechar() override;
  bool Visivel() const override { return isVisible(); }
  void Pintar(const std::string& Texto) override;
  void Encolher() override;
  // The component's colour and font: the fill and the text's pen and font.
  void Aparencia(const TVURuECFCor& Cor, const TVURuECFFonte& Fonte) override;

  const QString& Texto() const { return fTexto; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  void Centralizar();

  std::function<bool(int)> fTeclaPressionada;
  std::function<bool()> fPodeFechar;
  QString fTexto;
};

void InstalaGanchosECF();
