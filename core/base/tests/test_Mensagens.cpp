// The message service's recorder, the modal runner and the event wrapper.
#include <gtest/gtest.h>

#include <QDialog>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QMessageBox>
#include <QLineEdit>
#include <QPushButton>

#include "GravadorMensagens.h"
#include "Mensagens.h"
#include "VURuTypes.h"

namespace {

// Constructing the recorder is enough to take over the free functions below, since nothing here
// hands it to them. The script is read from the front: the first question gets true, the second
// false, and the third finds it empty and throws std::logic_error instead of inventing an answer.
TEST(Mensagens, TheRecorderKeepsEveryBoxAndAnswersFromItsScript) {
  GravadorMensagens msgs;
  MostraInformacao("info");
  MostraAviso("aviso", "ATENÇÃO");
  MostraErro("erro");
  msgs.respostas = {true, false};
  EXPECT_TRUE(PerguntaSimNao("continua?"));
  EXPECT_FALSE(PerguntaSimNao("apaga?", "Atenção", IconeMensagem::Erro));
  EXPECT_THROW(PerguntaSimNao("sem roteiro"), std::logic_error);

  // Three messages plus three questions: the question that threw is counted too, so a box is
  // recorded before its answer is looked up. ASSERT stops here on a mismatch, because the loop
  // below indexes by the expected count.
  ASSERT_EQ(msgs.mensagens.size(), 6u);
  // The rows also pin the defaults: "Atenção" titles information and questions, "Erro" titles
  // errors, and a title given by the caller replaces them. The fifth row shows that an error icon
  // does not stop a box from being a question.
  struct Esperado {
    const char* titulo;
    const char* texto;
    IconeMensagem icone;
    bool pergunta;
  } esperado[] = {
      {"Atenção", "info", IconeMensagem::Informacao, false},
      {"ATENÇÃO", "aviso", IconeMensagem::Aviso, false},
      {"Erro", "erro", IconeMensagem::Erro, false},
      {"Atenção", "continua?", IconeMensagem::Pergunta, true},
      {"Atenção", "apaga?", IconeMensagem::Erro, true},
      {"Atenção", "sem roteiro", IconeMensagem::Pergunta, true},
  };
  for (size_t i = 0; i < std::size(esperado); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(msgs.mensagens[i].titulo, QString::fromUtf8(esperado[i].titulo));
    EXPECT_EQ(msgs.mensagens[i].texto, QString::fromUtf8(esperado[i].texto));
    EXPECT_EQ(msgs.mensagens[i].icone, esperado[i].icone);
    EXPECT_EQ(msgs.mensagens[i].pergunta, esperado[i].pergunta);
  }
}

// Enter on the program's Yes/No box answers its default button, Esc answers "Não".
TEST(Mensagens, EnterAnswersTheDefaultButtonOfTheYesNoBox) {
  // The Esc row makes "Sim" the default on purpose: the answer "Não" then cannot have come from
  // the default button.
  struct Caso {
    BotaoPadrao padrao;
    Qt::Key tecla;
    const char* resposta;
  } casos[] = {{BotaoPadrao::Sim, Qt::Key_Return, "Sim"},
               {BotaoPadrao::Nao, Qt::Key_Return, "Não"},
               {BotaoPadrao::Nao, Qt::Key_Enter, "Não"},
               {BotaoPadrao::Sim, Qt::Key_Escape, "Não"}};
  for (const Caso& c : casos) {
    auto box = CriaCaixaSimNao("Atenção", "Apaga?", IconeMensagem::Pergunta, c.padrao);
    // Shown without exec(), which would block the test; the key is then sent straight to the box,
    // so keyboard focus does not matter.
    box->show();
    QKeyEvent tecla(QEvent::KeyPress, c.tecla, Qt::NoModifier);
    QApplication::sendEvent(box.get(), &tecla);
    ASSERT_NE(box->clickedButton(), nullptr);
    EXPECT_EQ(box->clickedButton()->text(), QString::fromUtf8(c.resposta));
  }
}

// Each recorder is active for its own scope. "a" reaches the inner one alone, and after that one
// is destroyed "b" lands in the outer, whose count of exactly one proves that "a" never got there.
TEST(Mensagens, RecordersNestAndRestoreThePreviousService) {
  GravadorMensagens fora;
  {
    GravadorMensagens dentro;
    MostraAviso("a");
    EXPECT_EQ(dentro.mensagens.size(), 1u);
  }
  MostraAviso("b");
  ASSERT_EQ(fora.mensagens.size(), 1u);
  EXPECT_EQ(fora.mensagens[0].texto, "b");
}

TEST(Mensagens, AModalDialogIsAnsweredByTheScript) {
  GravadorMensagens msgs;
  QDialog d;
  d.setObjectName("frmTeste");
  auto* ed = new QLineEdit(&d);
  auto* ok = new QPushButton("OK", &d);
  QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);

  // A step runs while the dialog is on screen and plays the user. Each ExecutaModal call uses up
  // one step, in the order they were pushed.
  msgs.dialogos.push_back([&](QDialog& dlg) {
    EXPECT_TRUE(dlg.isVisible());
    ed->setText("digitado");
    ok->click();
  });
  msgs.dialogos.push_back([](QDialog&) {});  // closed by the window's X: rejected
  EXPECT_EQ(ExecutaModal(d), QDialog::Accepted);
  EXPECT_EQ(ed->text(), "digitado");
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(ExecutaModal(d), QDialog::Rejected);
  // Both steps are spent, so a third run throws rather than wait for a user. Its name is still
  // recorded, which is why three entries are expected below.
  EXPECT_THROW(ExecutaModal(d), std::logic_error);
  EXPECT_EQ(msgs.dialogosExecutados, (std::vector<QString>{"frmTeste", "frmTeste", "frmTeste"}));
}

// A small form run modally is as wide as its title needs, so the title bar
// shows it whole (not "FECHAM... OMANDA"), a fixed-width one too; its height
// stays what its layout needs.
TEST(Mensagens, AModalFormIsWidenedToShowItsTitleWhole) {
  GravadorMensagens msgs;
  const QString titulo = QStringLiteral("FECHAMENTO MESA / COMANDA ");
  for (bool fixa : {false, true}) {
    SCOPED_TRACE(fixa ? "fixed width" : "free");
    QDialog d;
    d.setWindowTitle(titulo);
    auto* v = new QVBoxLayout(&d);
    for (const char* t : {"Mesa", "Pessoas", "Confirma"}) v->addWidget(new QLabel(QString::fromLatin1(t)));
    // A fixed width sets the minimum and the maximum to 120, so widening must also get past the
    // form's own upper limit.
    if (fixa) d.setFixedWidth(120);
    // Taken before the run, so that it reflects the layout alone and not what ExecutaModal may
    // set.
    const int altura = d.minimumSizeHint().height();
    // Precondition of the test: if the layout were already as wide as the title, the width check
    // would pass without any widening.
    ASSERT_LT(d.sizeHint().width(), LarguraParaTitulo(titulo));
    QSize mostrada;
    msgs.dialogos.push_back([&](QDialog& dlg) { mostrada = dlg.size(); });
    ExecutaModal(d);
    EXPECT_GE(mostrada.width(), LarguraParaTitulo(titulo));
    EXPECT_GE(mostrada.height(), altura);
    EXPECT_GE(d.minimumHeight(), altura);
  }
}

// Three outcomes of a handler: Abort() leaves no box, an Exception shows its own message, and a
// thrown int still gives an "Erro" box. None of them escapes ExecutaEvento, or the test itself
// would fail.
TEST(Mensagens, TheEventWrapperSwallowsTheSilentAbortAndShowsOtherErrors) {
  GravadorMensagens msgs;
  int passos = 0;
  ExecutaEvento([&] {
    ++passos;
    Abort();
  });
  ExecutaEvento([&] {
    ++passos;
    throw Exception("Falha ao gravar");
  });
  ExecutaEvento([&] { throw 42; });
  // The third handler does not count itself, hence 2.
  EXPECT_EQ(passos, 2);
  ASSERT_EQ(msgs.mensagens.size(), 2u);
  EXPECT_EQ(msgs.mensagens[0].titulo, "Erro");
  EXPECT_EQ(msgs.mensagens[0].texto, "Falha ao gravar");
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Erro);
  EXPECT_EQ(msgs.mensagens[1].titulo, "Erro");
}

TEST(Mensagens, EventoConnectsHandlersWithOrWithoutTheSignalsArguments) {
  GravadorMensagens msgs;
  QLineEdit ed;
  QString visto;
  int cliques = 0;
  QObject::connect(&ed, &QLineEdit::textChanged, &ed,
                   Evento([&](const QString& t) { visto = t; }));
  // Two handlers share one signal, this one ignoring its argument. Its second call aborts silently
  // and its third raises an error, so three edits must leave one recorded box.
  QObject::connect(&ed, &QLineEdit::textChanged, &ed, Evento([&] {
                     ++cliques;
                     if (cliques == 2) Abort();
                     if (cliques == 3) throw Exception("terceira");
                   }));
  // Each text differs from the one before, because textChanged is not emitted when the text stays
  // the same.
  ed.setText("a");
  ed.setText("ab");
  ed.setText("abc");
  EXPECT_EQ(visto, "abc");
  EXPECT_EQ(cliques, 3);
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, "terceira");
}

}  // namespace
