#pragma once
// The message service of tests: records every box (caption, text, icon), answers
// Yes/No questions and modal dialogs from a script, and installs itself for its
// lifetime (the previous service comes back when it is destroyed).
//
//   GravadorMensagens msgs;
//   msgs.dialogos.push_back([](QDialog& d) { ...fill...; d.accept(); });
//   msgs.respostas.push_back(true);   // "Sim" to the next question
//   ...
//   EXPECT_EQ(msgs.mensagens.at(0).texto, "...");

#include <QDialog>
#include <deque>
#include <functional>
#include <stdexcept>
#include <vector>

#include "Mensagens.h"

class GravadorMensagens final : public ServicoMensagens {
 public:
  struct Mensagem {
    QString titulo;
    QString texto;
    IconeMensagem icone = IconeMensagem::Nenhum;
    bool pergunta = false;  // a Yes/No box
    BotaoPadrao padrao = BotaoPadrao::Sim;  // of a question: the button Enter answers
  };

  // A scripted answer to one modal dialog: it sees the dialog shown (not in an
  // event loop), may fill it and trigger its actions; the dialog's result after
  // the script is what the caller gets.
  using RoteiroDialogo = std::function<void(QDialog&)>;

  GravadorMensagens() : anterior_(InstalaServicoMensagens(this)) {}
  ~GravadorMensagens() override { InstalaServicoMensagens(anterior_); }
  GravadorMensagens(const GravadorMensagens&) = delete;
  GravadorMensagens& operator=(const GravadorMensagens&) = delete;

  std::vector<Mensagem> mensagens;
  std::deque<bool> respostas;              // answers to the next Yes/No questions
  std::deque<RoteiroDialogo> dialogos;     // answers to the next modal dialogs
  std::vector<QString> dialogosExecutados; // objectName or class of each dialog run

  void Mostra(const QString& titulo, const QString& texto, IconeMensagem icone) override {
    mensagens.push_back({titulo, texto, icone, false});
  }

  bool PerguntaSimNao(const QString& titulo, const QString& texto, IconeMensagem icone,
                      BotaoPadrao padrao) override {
    mensagens.push_back({titulo, texto, icone, true, padrao});
    if (respostas.empty())
      throw std::logic_error("GravadorMensagens: pergunta sem resposta no roteiro: " +
                             texto.toStdString());
    bool r = respostas.front();
    respostas.pop_front();
    return r;
  }

  int ExecutaModal(QDialog& dialogo) override {
    dialogosExecutados.push_back(dialogo.objectName().isEmpty()
                                     ? QString::fromLatin1(dialogo.metaObject()->className())
                                     : dialogo.objectName());
    if (dialogos.empty())
      throw std::logic_error("GravadorMensagens: diálogo sem roteiro: " +
                             dialogosExecutados.back().toStdString());
    RoteiroDialogo roteiro = std::move(dialogos.front());
    dialogos.pop_front();
    dialogo.setResult(QDialog::Rejected);
    dialogo.show();
    roteiro(dialogo);
    int r = dialogo.result();
    dialogo.hide();
    return r;
  }

  // Texts of the messages, in order (for compact expectations).
  std::vector<QString> Textos() const {
    std::vector<QString> t;
    t.reserve(mensagens.size());
    for (const auto& m : mensagens) t.push_back(m.texto);
    return t;
  }

 private:
  ServicoMensagens* anterior_;
};
