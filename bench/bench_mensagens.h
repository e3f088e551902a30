#pragma once
// The message service of a benchmark on the program's code: a message during a
// run is a failure of the set-up, said on stderr and counted, never shown;
// questions are answered no and dialogs closed.
#include <QString>

#include <cstdio>

#include "Mensagens.h"

class MensagensDoBench final : public ServicoMensagens {
 public:
  void Mostra(const QString&, const QString& texto, IconeMensagem) override {
    std::fprintf(stderr, "mensagem: %s\n", texto.toUtf8().constData());
    ++mensagens;
  }
  bool PerguntaSimNao(const QString&, const QString&, IconeMensagem, BotaoPadrao) override { return false; }
  int ExecutaModal(QDialog&) override { return 0; }
  int mensagens = 0;
};
