/*
 * Holds the one definition of the session record that the header declares extern.
 */
#include "uSessao.h"

Projeto SessaoAtual;
