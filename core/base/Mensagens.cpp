#include "Mensagens.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QAbstractButton>
#include <QPushButton>
#include <algorithm>
#include <stdexcept>
#include <utility>
#include <QMessageBox>

namespace {

QMessageBox::Icon IconeQt(IconeMensagem icone) {
  switch (icone) {
    case IconeMensagem::Informacao: return QMessageBox::Information;
    case IconeMensagem::Aviso: return QMessageBox::Warning;
    case IconeMensagem::Erro: return QMessageBox::Critical;
    case IconeMensagem::Pergunta: return QMessageBox::Question;
    case IconeMensagem::Nenhum: break;
  }
  return QMessageBox::NoIcon;
}

// Without a screen (tests run offscreen) nobody could answer a box: fail loudly
// instead of waiting forever.
void ExigeTela(const QString& texto) {
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
    qWarning("caixa de mensagem sem tela: %s", qUtf8Printable(texto));
    throw std::logic_error("message box shown offscreen without a recorder: " +
                           texto.toStdString());
  }
}

// The program's boxes: parented to the active window so they stay on top of it.
class CaixasDeMensagem final : public ServicoMensagens {
 public:
  void Mostra(const QString& titulo, const QString& texto, IconeMensagem icone) override {
    ExigeTela(texto);
    QMessageBox box(IconeQt(icone), titulo, texto, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
  }
  bool PerguntaSimNao(const QString& titulo, const QString& texto, IconeMensagem icone,
                      BotaoPadrao padrao) override {
    ExigeTela(texto);
    auto box = CriaCaixaSimNao(titulo, texto, icone, padrao, QApplication::activeWindow());
    box->exec();
    return box->clickedButton() && box->buttonRole(box->clickedButton()) == QMessageBox::YesRole;
  }
  int ExecutaModal(QDialog& dialogo) override {
    ExigeTela(dialogo.windowTitle());
    return dialogo.exec();
  }
};

CaixasDeMensagem g_caixas;
ServicoMensagens* g_servico = nullptr;

}  // namespace

std::unique_ptr<QMessageBox> CriaCaixaSimNao(const QString& titulo, const QString& texto,
                                             IconeMensagem icone, BotaoPadrao padrao,
                                             QWidget* parent) {
  auto box = std::make_unique<QMessageBox>(IconeQt(icone), titulo, texto, QMessageBox::NoButton, parent);
  QPushButton* sim = box->addButton(QStringLiteral("Sim"), QMessageBox::YesRole);
  QPushButton* nao = box->addButton(QStringLiteral("Não"), QMessageBox::NoRole);
  box->setDefaultButton(padrao == BotaoPadrao::Nao ? nao : sim);
  box->setEscapeButton(nao);
  return box;
}

ServicoMensagens& Mensagens() { return g_servico ? *g_servico : g_caixas; }

ServicoMensagens* InstalaServicoMensagens(ServicoMensagens* servico) {
  return std::exchange(g_servico, servico);
}

void MostraInformacao(const QString& texto, const QString& titulo) {
  Mensagens().Mostra(titulo, texto, IconeMensagem::Informacao);
}

void MostraAviso(const QString& texto, const QString& titulo) {
  Mensagens().Mostra(titulo, texto, IconeMensagem::Aviso);
}

void MostraErro(const QString& texto, const QString& titulo) {
  Mensagens().Mostra(titulo, texto, IconeMensagem::Erro);
}

bool PerguntaSimNao(const QString& texto, const QString& titulo, IconeMensagem icone,
                    BotaoPadrao padrao) {
  return Mensagens().PerguntaSimNao(titulo, texto, icone, padrao);
}

int LarguraParaTitulo(const QString& titulo) {
  // The window manager's icon, its three buttons and its paddings.
  constexpr int kDecoracao = 150;
  QFont f = QApplication::font();
  f.setBold(true);
  return QFontMetrics(f).horizontalAdvance(titulo) + kDecoracao;
}

int ExecutaModal(QDialog& dialogo) {
  const int largura = LarguraParaTitulo(dialogo.windowTitle());
  if (dialogo.minimumWidth() < largura) {
    dialogo.setMaximumWidth(std::max(dialogo.maximumWidth(), largura));
    dialogo.setMinimumSize(largura, std::max(dialogo.minimumHeight(), dialogo.minimumSizeHint().height()));
  }
  return Mensagens().ExecutaModal(dialogo);
}

void Abort() { throw EAbort(); }

namespace {
TTratadorErros& TratadorErros() {
  static TTratadorErros t;
  return t;
}
void TrataErro(const QString& mensagem) {
  // A copy: the handler may put another in its place while it runs.
  const TTratadorErros t = TratadorErros();
  if (t)
    t(mensagem);
  else
    MostraErro(mensagem);
}
}  // namespace

TTratadorErros DefineTratadorErros(TTratadorErros tratador) {
  return std::exchange(TratadorErros(), std::move(tratador));
}

void ExecutaEvento(const std::function<void()>& handler) noexcept {
  try {
    try {
      handler();
    } catch (const EAbort&) {
      // Silent by design: the action was refused and the user was already told.
    } catch (const std::exception& e) {
      TrataErro(QString::fromUtf8(e.what()));
    } catch (...) {
      TrataErro(QStringLiteral("Erro desconhecido."));
    }
  } catch (...) {
    // Showing the error failed too (a test script without an answer, say): the
    // event loop must still not see an exception.
  }
}
