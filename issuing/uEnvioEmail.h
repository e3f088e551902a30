#pragma once
// "Envio de Email": one e-mail with attachments (fiscal XML and PDF files)
// through the establishment's SMTP account. The caller fills the recipient,
// subject, message and attachments, shows the window modally and reads Tag (1
// after a sending). TAnexosEmail is the attachment list without widgets.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "uFrmModelo.h"

class QAction;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

struct TAnexoEmail {
  QString caminho;       // full path
  QString nome_arquivo;  // the text after the last folder separator
  QString extensao;      // the text after the last "."
};

// The attachment list: each file once (by path), only files that exist.
class TAnexosEmail {
 public:
  // True when the file was added: it exists and is not listed yet.
  bool AdicionarAnexo(const QString& caminho);
  void Remove(int indice);
  int Quantidade() const { return int(itens_.size()); }
  const std::vector<TAnexoEmail>& Itens() const { return itens_; }
  // The paths in list order.
  QStringList Caminhos() const;

 private:
  std::vector<TAnexoEmail> itens_;
};

// The kind of icon an attachment shows: "XML", "ZIP", "PDF" or "" (any other).
QString TipoIconeAnexo(const QString& extensao);

// Closing asks first: something was typed and nothing was sent.
bool PerguntaAoFecharEmail(const QString& destinatario, const QString& assunto, const QString& mensagem,
                           int tag);

class TfrmEnvioEmail : public TfrmModelo {
  Q_OBJECT

 public:
  TfrmEnvioEmail(QWidget* owner, const QString& destinatario, const QString& assunto, const QString& mensagem,
                 const QStringList& anexos, bool habilita_anexo);
  // One attachment, when the text is not empty after trimming.
  TfrmEnvioEmail(QWidget* owner, const QString& destinatario, const QString& assunto, const QString& mensagem,
                 const QString& anexo, bool habilita_anexo);

  int Tag = 0;
  bool habilita_anexo = false;
  TAnexosEmail cdsAnexos;
  // The attachment that "Remover anexo" removes (-1 none).
  int anexo_atual = -1;

  QLineEdit* edDestinatario;
  QLineEdit* edAssunto;
  QPlainTextEdit* meMensagem;
  QWidget* pnAnexos;
  QPushButton* btEnviar;
  QPushButton* btCancelar;
  QPushButton* btAdicionarAnexo;
  QMenu* pmAnexos;
  QAction* acRemoverAnexo;

  // The file-open dialog of "Adicionar Anexo" (tests answer it).
  std::function<QString(QWidget*)> EscolheArquivo;

  bool AdicionarAnexo(const QString& caminho);
  // Asks "Excluir anexo?" and removes the current attachment on Yes.
  void RemoverAnexo();
  void btEnviarClick();
  void btCancelarClick();
  void btAdicionarAnexoClick();
  // The panel of each attachment, in list order.
  std::vector<QWidget*> PaineisAnexos() const { return paineis_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void reject() override;

 private:
  void MontaAnexos();
  void SelecionaAnexo(int indice);
  bool PodeFechar();
  QGridLayout* gradeAnexos_;
  std::vector<QWidget*> paineis_;
};
