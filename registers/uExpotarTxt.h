#pragma once
// The price table of the price-checker terminals ("busca preço"): every active
// product of the company written into a text file of fixed name in a chosen
// folder, one line per product ended by CR LF, in the station's ANSI code page
// (Windows-1252), in either maker's format:
//   Sweda  "pricetab_sweda.txt":  code, name, price in whole cents left-padded with
//          "0" to 12 digits (a longer number is written whole), no separators;
//   Gertec "pricetab_gertec.txt": code|name|price with two decimals and the
//          station's decimal comma|.
// Codes and names are written as stored; a product without a name is left out.

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <functional>

#include "uFrmModelo.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

enum class TFormatoBuscaPreco { Sweda, Gertec };

// The file name of a format.
QString ArquivoBuscaPreco(TFormatoBuscaPreco formato);
// The price as the Sweda line writes it: the whole cents, "0" on the left to 12.
QString PrecoSweda(double preco);
// One line of the file, with its CR LF, as text.
QString LinhaBuscaPreco(TFormatoBuscaPreco formato, const QString& codigo, const QString& nome, double preco);

// Writes the file into `pasta` (replacing it), calling `progresso` with each row's
// number (from 1), of `total`, and name; returns the rows read (0: no file was
// written). The file's bytes are Windows-1252.
int ExportaBuscaPreco(QSqlDatabase conexao, int empresa, TFormatoBuscaPreco formato, const QString& pasta,
                      const std::function<void(int linha, int total, const QString& nome)>& progresso = {});

class TfrmExpotarTxt : public TfrmModelo {
  Q_OBJECT

 public:
  explicit TfrmExpotarTxt(QWidget* owner);

  QLineEdit* edestino;
  QPushButton* btDestino;
  QGroupBox* gbProcesso;
  QLabel* lbProduto;
  QProgressBar* pbProgresso;
  QPushButton* AdvGlowButton1;  // Sweda
  QPushButton* AdvGlowButton2;  // Gertec

  // Pads `texto` on the left with `caractere` to `tamanho`, never cutting it.
  QString PreencheEsquerda(const QString& texto, int tamanho, QChar caractere) const;

  void AdvGlowButton1Click();
  void AdvGlowButton2Click();
  void btDestinoClick();

 private:
  void Exporta(TFormatoBuscaPreco formato);
};
