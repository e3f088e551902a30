/* A stand-in for the Cappta client library, built as "Cappta.Gp.Api.Com.dll":
   the nine exports the back end binds (none is ever called), and a build without
   the last one (FAKE_CAPPTA_INCOMPLETA). */
int AutenticarPdv(void) { return 0; }
int CancelarPagamento(void) { return 0; }
int ConfirmarPagamentos(void) { return 0; }
int DesfazerPagamentos(void) { return 0; }
int EnviarParametro(void) { return 0; }
int IniciarMultiCartoes(void) { return 0; }
int PagamentoDebito(void) { return 0; }
int ReimprimirCupom(void) { return 0; }
#ifndef FAKE_CAPPTA_INCOMPLETA
int ReimprimirUltimoCupom(void) { return 0; }
#endif
