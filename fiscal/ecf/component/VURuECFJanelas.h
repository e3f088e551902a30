#pragma once
// The window services the fiscal-printer drivers need while they wait on a
// printer: the borderless please-wait form, the Yes/No and OK boxes and bringing
// the program to the front. This library has no user interface of its own; the
// program installs the real windows once at start-up and tests install a
// scripted set. With none installed there is no main window, questions are
// answered No and boxes are not shown, so a driver never waits for a form.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// A colour of the please-wait form. Sistema: the desktop's own (the highlight
// colour for the form, the highlighted text colour for its font).
struct TVURuECFCor {
  bool Sistema = true;
  std::uint8_t R = 0, G = 0, B = 0;
  bool operator==(const TVURuECFCor&) const = default;
};

// The font of the please-wait form. An empty name or a size of 0 keeps the
// desktop's.
struct TVURuECFFonte {
  std::string Nome;
  int Tamanho = 0;  // points
  bool Negrito = false;
  bool Italico = false;
  TVURuECFCor Cor;
  bool operator==(const TVURuECFFonte&) const = default;
};

// The please-wait form as the driver base drives it. Created with width and
// height 0, so nothing shows until a text is painted.
class TVURuECFFormAguarde {
 public:
  virtual ~TVURuECFFormAguarde() = default;
  // Shows the form modally and calls Iniciar once from inside the modal wait
  // (3 ms after showing); returns when the form has closed.
  virtual void ExecutarModal(std::function<void()> Iniciar) = 0;
  // Shows the form without modality and returns at once.
  virtual void Mostrar() = 0;
  // Closes it; the form asks PodeFechar first and stays open while it says no.
  virtual void Fechar() = 0;
  virtual bool Visivel() const = 0;
  // Brings the form to the front with the text: text height + 10 by width + 20
  // pixels in the form's font, resized and centred again only when either
  // differs by more than 4 pixels; LF shown as a space.
  virtual void Pintar(const std::string& Texto) = 0;
  // Width and height 0, before a question is asked over it.
  virtual void Encolher() = 0;
  // The component's FormMsgColor and FormMsgFonte, given once right after the
  // form is created and before it shows.
  virtual void Aparencia(const TVURuECFCor& /*Cor*/, const TVURuECFFonte& /*Fonte*/) {}
};

class TVURuECFJanelas {
 public:
  virtual ~TVURuECFJanelas() = default;
  // TeclaPressionada gets each key (upper case) before the form's controls and
  // says whether it passes on; PodeFechar is asked before the form closes.
  virtual std::unique_ptr<TVURuECFFormAguarde> CriarFormAguarde(
      std::function<bool(int Tecla)> TeclaPressionada, std::function<bool()> PodeFechar) = 0;
  // A confirmation box with Yes and No; true for Yes.
  virtual bool PerguntarSimNao(const std::string& Mensagem) = 0;
  // An error box with an OK button.
  virtual void MostrarErro(const std::string& Mensagem) = 0;
  // An information box with an OK button.
  virtual void MostrarInformacao(const std::string& Mensagem) = 0;
  virtual void TrazerParaFrente() = 0;
  // The program shows a main window (the please-wait form is centred on it).
  virtual bool TemJanelaPrincipal() const = 0;
  // Processes pending window messages, so the screen stays alive while a reply
  // is awaited.
  virtual void ProcessarMensagens() {}
};

// Installs the window services (nullptr removes them); not owned. Returns the
// previous ones, so a test can put them back.
TVURuECFJanelas* DefinirJanelasECF(TVURuECFJanelas* Janelas);
TVURuECFJanelas* JanelasECF();
