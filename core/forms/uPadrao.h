#pragma once
// The settings-aware base form: a dialog with its own key/value file
// (CONF/<Sufix>.XML, in the format of the station settings file), a tool bar
// `tBarPadrao`, the data-set actions (first, prior, next, last, insert, delete,
// edit, refresh on F5) on the form's DataSet and the actions `act_confirmar` and
// `act_cancelar`, Enter moving to the next control, and a styling pass at its
// showing over its controls and data fields (TCampo).
//
// The file is opened, searched and written back on every Grava.../Ler... call;
// names are used exactly as given (a bare TfrmPadrao with Sufix "CONFIGURACAO"
// reads the station settings file: pass its keys in upper case). Keys of secrets
// ("CAMPASS", ...) are stored protected, as the station settings keep them.

#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QLabel>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "uConfiguracao.h"

class QAction;
class QLabel;
class TCampo;
class TColunaImagemSituacao;
class TDataSetAcoes;
class QToolBar;
class QVBoxLayout;

class TfrmPadrao : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmPadrao(QWidget* parent = nullptr);

  QToolBar* tBarPadrao;
  QAction* act_confirmar;
  QAction* act_cancelar;
  // The data-set actions, enabled by the state of DataSet(); refresh on F5.
  QAction* DataSetFirst1;
  QAction* DataSetPrior1;
  QAction* DataSetNext1;
  QAction* DataSetLast1;
  QAction* DataSetInsert1;
  QAction* DataSetDelete1;
  QAction* DataSetEdit1;
  QAction* DataSetRefresh1;

  // The data set the actions drive (not owned; nullptr: the actions are off).
  TDataSetAcoes* DataSet() const;
  void SetDataSet(TDataSetAcoes* dataSet);
  // Enables each data-set action by the data set's state and position.
  void AtualizaAcoesDataSet();

  // The form's settings data set (NOME, NUMERO, TEXTO, LOGICO, DATA); filled only
  // while a Grava.../Ler... call runs.
  TMemDataSet cdsCFG;

  // The form's settings file name without folder and extension; setting another
  // value points the file at CONF/<Sufix>.XML.
  const QString& Sufix() const { return fSufix; }
  void SetSufix(const QString& sufix);
  // Creates CONF beside the program when missing and points the form's file at it.
  void AbreXMLCFG();
  const QString& ArquivoCFG() const { return arquivoCFG; }

  // Names of controls on which Enter does not move to the next control.
  QStringList IgnoraEnter2Tab;

  // Writers: a row per name (appended when missing); a file that exists but
  // cannot be read throws EDataPacket and is left as it is. 0 is written like any other
  // number (a reader with another default must read back the 0 the user chose);
  // an empty text deletes the row.
  void GravaBoolean(const QString& nome, bool valor);
  void GravaDateTime(const QString& nome, const QDateTime& valor);
  void GravaFloat(const QString& nome, double valor);
  void GravaInteger(const QString& nome, int valor);
  void GravaString(const QString& nome, const QString& valor);
  // Readers: the default when there is no row.
  bool LerBoolean(const QString& nome, bool padrao);
  double LerFloat(const QString& nome, double padrao);
  int LerInteger(const QString& nome, int padrao);
  QString LerString(const QString& nome, const QString& padrao);
  // Without a row: the station's current time when `agoraPadrao`, else invalid.
  QDateTime LerDateTime(const QString& nome, bool agoraPadrao);

  // The styling pass of the form's controls; runs at the first showing.
  void Ajusta_Componentes();
  // Called by Ajusta_Componentes once per index of Componentes(), for descendants
  // that style further kinds.
  virtual void Implementa_Ajusta_Componentes(int indice);
  // A red " *" just right of each label: the field is required.
  void Campo_Obrigatorio(const QList<QLabel*>& labels);
  // The field's edit mask and display format (Formatar_String: the edit mask only).
  void Formatar_DateTime(TCampo* campo, const QString& mascara);
  void Formatar_Float(TCampo* campo, const QString& mascara);
  void Formatar_String(TCampo* campo, const QString& mascara);
  // One more status of the column: its cells holding `valor` show the image
  // `imagem` of the column's Images and `descricao`.
  void Grid_Imagem_Situacao(TColunaImagemSituacao* coluna, const QString& descricao, int imagem,
                            const QVariant& valor);
  // The objects the styling pass walks, in order: the form's controls (not the
  // inner parts of a compound control such as a date edit's text box), its
  // actions and its data fields. Implementa_Ajusta_Componentes gets an index here.
  QObjectList Componentes() const;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;
  // Where descendants put their controls, below the tool bar.
  QVBoxLayout* corpo;

 private:
  static TArquivoConfiguracao::Opcoes OpcoesArquivo();
  void Altera(const std::function<void(TArquivoConfiguracao&)>& altera);
  template <typename T>
  T Le(const std::function<T(const TArquivoConfiguracao&)>& le);
  void PosicionaMarca(QLabel* label);

  QAction* AcaoDataSet(const char* nome, const QString& caption, void (TDataSetAcoes::*metodo)());

  QPointer<QObject> dataSet_;  // a TDataSetAcoes
  QString fSufix;
  QString arquivoCFG;
  bool bCloseF4 = false;
  bool ajustado_ = false;
  QHash<QLabel*, QPointer<QLabel>> marcas_;  // label -> its required-field mark
};
