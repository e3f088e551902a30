#pragma once
// "Gestor de Notas Destinadas": the company's NF-e addressed to it, filtered,
// ticked and acted on through the service module (synchronise, manifest,
// download, print), and one stored XML handed to the NF-e import window.
// The rules live in uRegrasNotasDestinadas.h; this form shows them.

#include <QAbstractTableModel>
#include <QString>

#include "uFrmModelo.h"
#include "uRegrasNotasDestinadas.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QTableView;

// The grid's model over the rules' rows; the tick column shows image 1 of
// the form's list for a ticked row, image 0 otherwise (role Qt::UserRole).
class TModeloNotasDestinadas : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Coluna { cSelecionado, cStatusManifesto, cEmissao, cEmitente, cNotaFiscal, cSerie, cValor, cStatusNota,
                cXMLBaixado, cColunas };
  explicit TModeloNotasDestinadas(TRegrasNotasDestinadas& regras, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  void Recarrega();
  void LinhaMudou(int linha);

 private:
  TRegrasNotasDestinadas& regras_;
};

class Tfrmnotasdestinadas : public TfrmModelo {
  Q_OBJECT

 public:
  Tfrmnotasdestinadas(QWidget* owner, Tdmnotasdestinadas& dm);
  ~Tfrmnotasdestinadas() override;

  Tdmnotasdestinadas& dm;
  TRegrasNotasDestinadas Regras;
  TModeloNotasDestinadas* qrNotasDestinadas;
  // The file "Importar XML" wrote, for the import window once the list closed.
  QString CaminhoXMLImportacao;

  QLineEdit* edDataIni;
  QLineEdit* edDataFin;
  QLineEdit* edEmitente;
  QComboBox* cbtipomanifestacao;
  QComboBox* cbDownloadXML;
  QPushButton* btFiltrar;
  QTableView* grNotas;
  QLabel* lbsinc;
  QPushButton* btSincronizar;
  QLabel* lbTipoManifestacao;
  QComboBox* opMani;
  QPushButton* btEnviar;
  QPushButton* btDownloadXML;
  QPushButton* btImportarXML;
  QPushButton* btImprimir;
  QMenu* pmImprimir;
  QAction* Retrato;
  QAction* Paisagem;

  void AplicarFiltro();
  void btFiltrarClick();
  void cbtipomanifestacaoChange();
  void grNotasCellClick(const QModelIndex& index);
  void btSincronizarClick();
  void btEnviarClick();
  void btDownloadXMLClick();
  void btImportarXMLClick();
  void btImprimirClick();
  void RetratoClick();
  void PaisagemClick();

 private:
  const TNotaDestinada* Atual() const;
  void Imprime(bool retrato);
};

// Creates the service module and the list, shows the list modally, frees both
// and, when the list handed an XML over, loads it in the import window
// `owner`.
void AbreNotasDestinadas(QWidget* owner);

// Wires the list to the import window's "Manifesta / XML".
void RegistraTelasNotasDestinadas();
