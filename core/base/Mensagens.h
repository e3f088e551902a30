#pragma once
// The one way the program talks to the user in boxes: information, warning, error
// and Yes/No questions, and the running of modal dialogs. The program shows real
// message boxes; tests install a recorder (GravadorMensagens.h) that keeps every
// message and answers from a script, so no event loop is needed.
//
// Also here: the silent abort (EAbort) that ends the current action without a
// message, and the wrapper every event handler is connected through.

#include <QString>
#include <concepts>
#include <exception>
#include <functional>
#include <utility>

#include <memory>

#include "VURuTypes.h"

class QDialog;
class QMessageBox;
class QWidget;

enum class IconeMensagem { Nenhum, Informacao, Aviso, Erro, Pergunta };

// The button of a question that Enter (and a bare Space on it) answers.
enum class BotaoPadrao { Sim, Nao };

class ServicoMensagens {
 public:
  virtual ~ServicoMensagens() = default;
  // A box with an OK button.
  virtual void Mostra(const QString& titulo, const QString& texto, IconeMensagem icone) = 0;
  // A box with the buttons Yes and No, `padrao` preselected; true when the answer
  // is Yes.
  virtual bool PerguntaSimNao(const QString& titulo, const QString& texto, IconeMensagem icone,
                              BotaoPadrao padrao) = 0;
  // Runs a dialog modally and returns its result (QDialog::Accepted, Rejected or
  // the code given to done()).
  virtual int ExecutaModal(QDialog& dialogo) = 0;
};

// The service in use: the real message boxes unless one was installed.
ServicoMensagens& Mensagens();
// Installs a service (nullptr: back to the message boxes); returns the previous one.
ServicoMensagens* InstalaServicoMensagens(ServicoMensagens* servico);

// The captions the program uses.
inline const QString kTituloAtencao = QStringLiteral("Atenção");
inline const QString kTituloErro = QStringLiteral("Erro");

void MostraInformacao(const QString& texto, const QString& titulo = kTituloAtencao);
void MostraAviso(const QString& texto, const QString& titulo = kTituloAtencao);
void MostraErro(const QString& texto, const QString& titulo = kTituloErro);
// Questions whose Yes destroys something pass BotaoPadrao::Nao, so that a stray
// Enter keeps the data.
bool PerguntaSimNao(const QString& texto, const QString& titulo = kTituloAtencao,
                    IconeMensagem icone = IconeMensagem::Pergunta,
                    BotaoPadrao padrao = BotaoPadrao::Sim);

// The program's Yes/No box ("Sim", "Não") with its default button, not yet shown.
std::unique_ptr<QMessageBox> CriaCaixaSimNao(const QString& titulo, const QString& texto,
                                             IconeMensagem icone, BotaoPadrao padrao,
                                             QWidget* parent = nullptr);
// Runs a modal form; a form narrower than its title is widened first, so the
// title bar shows the title whole rather than cut in its middle.
int ExecutaModal(QDialog& dialogo);
// The width a window needs for its title bar to show `titulo` whole: the text
// in the bar's bold type and the bar's icon and buttons.
int LarguraParaTitulo(const QString& titulo);

// The silent abort (EAbort, shared with the component library, which raises it
// too): ends the current action; the event wrapper swallows it.
[[noreturn]] void Abort();

// Runs an event handler: a silent abort ends it quietly, any other exception goes
// to the handler of unhandled errors (by default a box captioned "Erro"). Nothing
// escapes into Qt's event loop.
void ExecutaEvento(const std::function<void()>& handler) noexcept;

// The handler of unhandled errors in event handlers; an empty one is the "Erro"
// box. A window that takes the errors over while it is open installs its own
// and puts back the one returned when it goes.
using TTratadorErros = std::function<void(const QString& mensagem)>;
TTratadorErros DefineTratadorErros(TTratadorErros tratador);

// Wraps a handler for connect(): the returned callable takes the signal's
// arguments that the handler accepts and runs it through ExecutaEvento.
//   connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
template <class F>
auto Evento(F handler) {
  return [handler = std::move(handler)]<class... A>(A&&... args)
    requires std::invocable<const F&, A...>
  {
    ExecutaEvento([&] { handler(std::forward<A>(args)...); });
  };
}
