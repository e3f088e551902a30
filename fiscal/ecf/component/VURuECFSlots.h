#pragma once
// The 179 virtual operations every fiscal-printer driver shares, in slot order.
// The driver base declares them from this one list, and the tests walk it, so
// a slot cannot be added, dropped or moved in one place only.
//
// Each entry is one of:
//   PD(slot, result, name, parameters)        the base gives a working default
//   PC(slot, result, name, parameters)        a default composed of other
//                                             operations (receipts in copies,
//                                             cash movements), mostly through
//                                             the owning component
//   NI(slot, result, name, parameters, text)  the base refuses as not
//                                             implemented, naming `text`
// Overloads that differ by date or counter take TDateTime (a double) against
// int: an int argument picks the counter, a date the date; never mix them.

#define VURU_ECF_SLOTS(PD, PC, NI)                                                                 \
  PD(0, std::string, GetModeloStr, ())                                                             \
  PD(1, TDateTime, GetDataHora, ())                                                                \
  PD(2, std::string, GetNumCupom, ())                                                              \
  PD(3, std::string, GetNumECF, ())                                                                \
  PD(4, std::string, GetNumLoja, ())                                                               \
  PD(5, std::string, GetNumSerie, ())                                                              \
  PD(6, std::string, GetNumSerieMFD, ())                                                           \
  PD(7, std::string, GetNumVersao, ())                                                             \
  PD(8, double, GetSubtotal, ())                                                                   \
  PD(9, double, GetTotalPago, ())                                                                  \
  PD(10, std::string, GetNumReducoesZRestantes, ())                                                \
  PD(11, std::string, GetCNPJ, ())                                                                 \
  PD(12, std::string, GetIE, ())                                                                   \
  PD(13, std::string, GetIM, ())                                                                   \
  PD(14, AnsiString, GetCliche, ())                                                                \
  PD(15, std::string, GetUsuarioAtual, ())                                                         \
  PD(16, TDateTime, GetDataHoraSB, ())                                                             \
  PD(17, std::string, GetSubModeloECF, ())                                                         \
  PD(18, std::string, GetPAF, ())                                                                  \
  PD(19, TDateTime, GetDataMovimento, ())                                                          \
  PD(20, TDateTime, GetDataHoraUltimaReducaoZ, ())                                                 \
  PD(21, double, GetGrandeTotal, ())                                                               \
  PD(22, std::string, GetNumCRO, ())                                                               \
  PD(23, std::string, GetNumCCF, ())                                                               \
  PD(24, std::string, GetNumGNF, ())                                                               \
  PD(25, std::string, GetNumGRG, ())                                                               \
  PD(26, std::string, GetNumCDC, ())                                                               \
  PD(27, std::string, GetNumCFC, ())                                                               \
  PD(28, std::string, GetNumGNFC, ())                                                              \
  PD(29, std::string, GetNumCRZ, ())                                                               \
  PD(30, std::string, GetNumCFD, ())                                                               \
  PD(31, std::string, GetNumNCN, ())                                                               \
  PD(32, std::string, GetNumCCDC, ())                                                              \
  PD(33, double, GetVendaBruta, ())                                                                \
  PD(34, double, GetTotalTroco, ())                                                                \
  PD(35, double, GetTotalAcrescimos, ())                                                           \
  PD(36, double, GetTotalCancelamentos, ())                                                        \
  PD(37, double, GetTotalCancelamentosEmAberto, ())                                                \
  PD(38, double, GetTotalDescontos, ())                                                            \
  PD(39, double, GetTotalSubstituicaoTributaria, ())                                               \
  PD(40, double, GetTotalNaoTributado, ())                                                         \
  PD(41, double, GetTotalIsencao, ())                                                              \
  PD(42, double, GetTotalNaoFiscal, ())                                                            \
  PD(43, double, GetTotalAcrescimosISSQN, ())                                                      \
  PD(44, double, GetTotalCancelamentosISSQN, ())                                                   \
  PD(45, double, GetTotalCancelamentosEmAbertoISSQN, ())                                           \
  PD(46, double, GetTotalDescontosISSQN, ())                                                       \
  PD(47, double, GetTotalIsencaoISSQN, ())                                                         \
  PD(48, double, GetTotalNaoTributadoISSQN, ())                                                    \
  PD(49, double, GetTotalSubstituicaoTributariaISSQN, ())                                          \
  PD(50, double, GetTotalAcrescimosOPNF, ())                                                       \
  PD(51, double, GetTotalCancelamentosOPNF, ())                                                    \
  PD(52, double, GetTotalDescontosOPNF, ())                                                        \
  PD(53, std::string, GetNumCOOInicial, ())                                                        \
  PD(54, int, GetNumUltItem, ())                                                                   \
  NI(55, std::string, GetDadosUltimaReducaoZ, (), "DadosUltimaReducaoZ")                           \
  PD(56, std::string, GetDadosReducaoZ, ())                                                        \
  PD(57, TVURuECFEstado, GetEstado, ())                                                            \
  PD(58, bool, GetGavetaAberta, ())                                                                \
  PD(59, bool, GetPoucoPapel, ())                                                                  \
  PD(60, bool, GetHorarioVerao, ())                                                                \
  PD(61, bool, GetArredonda, ())                                                                   \
  PD(62, bool, GetChequePronto, ())                                                                \
  PD(63, bool, GetParamDescontoISSQN, ())                                                          \
  PD(64, TVURuECFTipoDocumento, GetTipoUltimoDocumento, ())                                        \
  PD(65, void, SetDecimaisPreco, (int Value))                                                      \
  PD(66, void, SetDecimaisQtd, (int Value))                                                        \
  NI(67, AnsiString, EnviaComando_ECF, (const AnsiString& cmd), "EnviaComando_ECF")                \
  PD(68, void, LerResposta, ())                                                                    \
  PD(69, bool, TransmitirComando, (const AnsiString& cmd))                                         \
  PD(70, bool, VerificaFimLeitura, (AnsiString& Retorno, TVURuECFPrazo& TempoLimite))              \
  PD(71, bool, VerificaFimImpressao, (TVURuECFPrazo& TempoLimite))                                 \
  PD(72, void, VerEmLinha, (int lTimeOut))                                                         \
  PC(73, void, ImprimeViasRelatorioGerencial, (TStringList& Relatorio, int Vias, int Indice))      \
  PC(74, void, ImprimeViasCupomVinculado, (TStringList& Relatorio, int Vias))                      \
  PD(75, void, Ativar, ())                                                                         \
  PD(76, void, Desativar, ())                                                                      \
  PD(77, void, CarregaAliquotas, ())                                                               \
  NI(78, void, LerTotaisAliquota, (), "LerTotaisAliquota")                                         \
  PD(79, TVURuECFAliquota*, AchaICMSAliquota, (double Aliquota, char Tipo))                        \
  PD(80, TVURuECFAliquota*, AchaICMSAliquota, (std::string& AliquotaICMS))                         \
  PD(81, TVURuECFAliquota*, AchaICMSIndice, (const std::string& Indice))                           \
  NI(82, void, ProgramaAliquota, (double Aliquota, char Tipo, const std::string& Posicao),         \
     "ProgramaAliquota")                                                                           \
  PD(83, void, CarregaTotalizadoresNaoTributados, ())                                              \
  PD(84, void, LerTotaisTotalizadoresNaoTributados, ())                                            \
  PD(85, TVURuECFTotalizadorNaoTributado*, AchaTotalizadorNaoTributadoIndice,                      \
     (const std::string& Indice))                                                                  \
  PD(86, void, CarregaFormasPagamento, ())                                                         \
  NI(87, void, LerTotaisFormaPagamento, (), "LerTotaisFormaPagamento")                             \
  PD(88, TVURuECFFormaPagamento*, AchaFPGDescricao,                                                \
     (const std::string& Descricao, bool BuscaExata, bool IgnorarCase, bool IgnorarAcentos))       \
  PD(89, TVURuECFFormaPagamento*, AchaFPGIndice, (const std::string& Indice))                      \
  NI(90, void, ProgramaFormaPagamento,                                                             \
     (std::string& Descricao, bool PermiteVinculado, const std::string& Posicao),                  \
     "ProgramaFormaPagamento")                                                                     \
  PD(91, void, CarregaRelatoriosGerenciais, ())                                                    \
  NI(92, void, LerTotaisRelatoriosGerenciais, (), "LerTotaisRelatoriosGerenciais")                 \
  PD(93, TVURuECFRelatorioGerencial*, AchaRGDescricao,                                             \
     (const std::string& Descricao, bool BuscaExata, bool IgnorarCase))                            \
  PD(94, TVURuECFRelatorioGerencial*, AchaRGIndice, (const std::string& Indice))                   \
  NI(95, void, ProgramaRelatorioGerencial, (std::string& Descricao, const std::string& Posicao),   \
     "ProgramaRelatóriosGerenciais")                                                               \
  PD(96, void, CarregaComprovantesNaoFiscais, ())                                                  \
  NI(97, void, LerTotaisComprovanteNaoFiscal, (), "LerTotaisComprovanteNaoFiscal")                 \
  PD(98, TVURuECFComprovanteNaoFiscal*, AchaCNFDescricao,                                          \
     (const std::string& Descricao, bool BuscaExata, bool IgnorarCase))                            \
  PD(99, TVURuECFComprovanteNaoFiscal*, AchaCNFIndice, (const std::string& Indice))                \
  PD(100, TVURuECFComprovanteNaoFiscal*, AchaCNFFormaPagamento, (const std::string& CodFPG))       \
  NI(101, void, ProgramaComprovanteNaoFiscal,                                                      \
     (std::string& Descricao, const std::string& Tipo, const std::string& Posicao),                \
     "ProgramaComprovanteNaoFiscal")                                                               \
  PD(102, void, CarregaUnidadesMedida, ())                                                         \
  PD(103, TVURuECFUnidadeMedida*, AchaUMDDescricao, (const std::string& Descricao))                \
  PD(104, TVURuECFUnidadeMedida*, AchaUMDIndice, (const std::string& Indice))                      \
  NI(105, void, ProgramaUnidadeMedida, (std::string& Descricao), "ProgramaUnidadeMedida")          \
  PD(106, bool, EmLinha, (int lTimeOut))                                                           \
  NI(107, void, AbreCupom, (), "AbreCupom")                                                        \
  NI(108, void, AbreBilhetePassagem,                                                               \
     (const std::string& Origem, const std::string& Destino, const std::string& Linha,             \
      const std::string& Agencia, TDateTime DataHora, const std::string& Poltrona,                 \
      const std::string& Plataforma, TVURuECFTipoBilhete Tipo, const std::string& UFDestino,       \
      const std::string& PassageiroRG, const std::string& PassageiroNome,                          \
      const std::string& PassageiroEnd),                                                           \
     "AbreBilhetePassagem")                                                                        \
  NI(109, void, LegendaInmetroProximoItem, (), "LegendaInmetroProximoItem")                        \
  NI(110, void, VendeItem,                                                                         \
     (const std::string& Codigo, const std::string& Descricao, const std::string& AliquotaECF,     \
      double Qtd, double ValorUnitario, double ValorDescontoAcrescimo,                             \
      const std::string& Unidade, const std::string& TipoDescontoAcrescimo,                        \
      const std::string& DescontoAcrescimo, int CodDepartamento),                                  \
     "VendeItem")                                                                                  \
  NI(111, void, VendeItemEx, (const TVURuECFItemEx& Item), "VendeItemEx")                          \
  NI(112, void, DescontoAcrescimoItemAnterior,                                                     \
     (double ValorDescontoAcrescimo, const std::string& DescontoAcrescimo,                         \
      const std::string& TipoDescontoAcrescimo, int NumItem),                                      \
     "DescontoAcrescimoItemAnterior")                                                              \
  NI(113, void, SubtotalizaCupom, (double DescontoAcrescimo, const AnsiString& MensagemRodape),    \
     "SubtotalizaCupom")                                                                           \
  NI(114, void, CancelaDescontoAcrescimoSubTotal, (char TipoAcrescimoDesconto),                    \
     "CancelaDescontoAcrescimoSubTotal")                                                           \
  NI(115, void, EfetuaPagamento,                                                                   \
     (const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,                \
      bool ImprimeVinculado, int CodMeioPagamento),                                                \
     "EfetuaPagamento")                                                                            \
  NI(116, void, EstornaPagamento,                                                                  \
     (const std::string& CodFormaPagtoEstornar, const std::string& CodFormaPagtoEfetivar,          \
      double Valor, const AnsiString& Observacao),                                                 \
     "EstornaPagamento")                                                                           \
  NI(117, void, FechaCupom, (const AnsiString& Observacao, int IndiceBMP), "FechaCupom")           \
  NI(118, void, CancelaCupom, (int NumCOOCancelar), "CancelaCupom")                                \
  NI(119, void, CancelaItemVendido, (int NumItem), "CancelaItemVendido")                           \
  NI(120, void, CancelaItemVendidoParcial, (int NumItem, double Quantidade),                       \
     "CancelaItemVendidoParcial")                                                                  \
  NI(121, void, CancelaDescontoAcrescimoItem,                                                      \
     (int NumItem, const std::string& TipoAcrescimoDesconto), "CancelaDescontoAcrescimoItem")      \
  PC(122, void, NaoFiscalCompleto,                                                                 \
     (const std::string& CodCNF, double Valor, const std::string& CodFormaPagto,                   \
      const AnsiString& Obs, int IndiceBMP))                                                       \
  NI(123, void, AbreNaoFiscal,                                                                     \
     (const std::string& CPF_CNPJ, const std::string& Nome, const std::string& Endereco),          \
     "AbreNaoFiscal")                                                                              \
  NI(124, void, RegistraItemNaoFiscal,                                                             \
     (const std::string& CodCNF, double Valor, const AnsiString& Obs), "RegistraItemNaoFiscal")    \
  PD(125, void, SubtotalizaNaoFiscal, (double DescontoAcrescimo, const AnsiString& MensagemRodape)) \
  PD(126, void, EfetuaPagamentoNaoFiscal,                                                          \
     (const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,                \
      bool ImprimeVinculado))                                                                      \
  PD(127, void, FechaNaoFiscal, (const AnsiString& Observacao, int IndiceBMP))                     \
  PD(128, void, CancelaNaoFiscal, ())                                                              \
  NI(129, void, CancelaItemNaoFiscal, (int AItem), "CancelaItemNaoFiscal")                         \
  PC(130, void, Sangria,                                                                           \
     (double Valor, const AnsiString& Obs, const std::string& DescricaoCNF,                        \
      const std::string& DescricaoFPG, int IndiceBMP))                                             \
  PC(131, void, Suprimento,                                                                        \
     (double Valor, const AnsiString& Obs, const std::string& DescricaoCNF,                        \
      const std::string& DescricaoFPG, int IndiceBMP))                                             \
  NI(132, int, EstornaCCD, (bool Todos), "EstornaCCD")                                             \
  PD(133, void, AbreGaveta, ())                                                                    \
  NI(134, void, LeituraX, (), "LeituraX")                                                          \
  NI(135, void, LeituraXSerial, (TStringList& Linhas), "LeituraXSerial")                           \
  NI(136, void, ReducaoZ, (TDateTime DataHora), "ReducaoZ")                                        \
  NI(137, void, AbreRelatorioGerencial, (int Indice), "AbreRelatorioGerencial")                    \
  NI(138, void, LinhaRelatorioGerencial, (const AnsiString& Linha, int IndiceBMP),                 \
     "LinhaRelatorioGerencial")                                                                    \
  NI(139, void, AbreCupomVinculado,                                                                \
     (const std::string& COO, const std::string& CodFormaPagto,                                    \
      const std::string& CodComprovanteNaoFiscal, double Valor),                                   \
     "AbreCupomVinculado")                                                                         \
  NI(140, void, LinhaCupomVinculado, (const AnsiString& Linha), "LinhaCupomVinculado")             \
  NI(141, void, SegundaViaVinculado, (), "SegundaViaVinculado")                                    \
  NI(142, void, ReimpressaoVinculado, (), "ReimpressãoVinculado")                                  \
  NI(143, void, FechaRelatorio, (), "FechaRelatorio")                                              \
  PC(144, void, PulaLinhas, (int NumLinhas))                                                       \
  PC(145, void, CortaPapel, (bool CorteParcial))                                                   \
  PD(146, void, ImprimeCheque,                                                                     \
     (const std::string& Banco, double Valor, const std::string& Favorecido,                       \
      const std::string& Cidade, TDateTime Data, const std::string& Observacao))                   \
  NI(147, void, CancelaImpressaoCheque, (), "CancelaImpressaoCheque")                              \
  PD(148, AnsiString, LeituraCMC7, ())                                                             \
  NI(149, void, MudaHorarioVerao, (), "MudaHorarioVerao")                                          \
  NI(150, void, MudaHorarioVerao, (bool EHorarioVerao), "MudaHorarioVerao(EHorarioVerao: Boolean)") \
  NI(151, void, MudaArredondamento, (bool Arredondar), "MudaArredondamento")                       \
  PC(152, void, PreparaTEF, ())                                                                    \
  PC(153, void, CorrigeEstadoErro, (bool Reducao))                                                 \
  PD(154, void, ImpactoAgulhas, (int NivelForca))                                                  \
  NI(155, void, LeituraMemoriaFiscal, (TDateTime DataInicial, TDateTime DataFinal,                 \
                                       bool Simplificada), "LeituraMemoriaFiscal")                 \
  NI(156, void, LeituraMemoriaFiscal, (int ReducaoInicial, int ReducaoFinal, bool Simplificada),   \
     "LeituraMemoriaFiscal")                                                                       \
  NI(157, void, LeituraMemoriaFiscalSerial,                                                        \
     (TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas, bool Simplificada),         \
     "LeituraMemoriaFiscalSerial")                                                                 \
  NI(158, void, LeituraMemoriaFiscalSerial,                                                        \
     (int ReducaoInicial, int ReducaoFinal, TStringList& Linhas, bool Simplificada),               \
     "LeituraMemoriaFiscalSerial")                                                                 \
  NI(159, void, LeituraMFDSerial,                                                                  \
     (TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,                             \
      TVURuECFTipoDocumentoSet Documentos),                                                        \
     "LeituraMFDSerial")                                                                           \
  NI(160, void, LeituraMFDSerial,                                                                  \
     (int COOInicial, int COOFinal, TStringList& Linhas, TVURuECFTipoDocumentoSet Documentos),     \
     "LeituraMFDSerial")                                                                           \
  NI(161, void, EspelhoMFD_DLL,                                                                    \
     (TDateTime DataInicial, TDateTime DataFinal, const AnsiString& NomeArquivo,                   \
      TVURuECFTipoDocumentoSet Documentos),                                                        \
     "EspelhoMFD_DLL")                                                                             \
  NI(162, void, EspelhoMFD_DLL,                                                                    \
     (int COOInicial, int COOFinal, const AnsiString& NomeArquivo,                                 \
      TVURuECFTipoDocumentoSet Documentos),                                                        \
     "EspelhoMFD_DLL")                                                                             \
  NI(163, void, ArquivoMFD_DLL,                                                                    \
     (TDateTime DataInicial, TDateTime DataFinal, const AnsiString& NomeArquivo,                   \
      TVURuECFTipoDocumentoSet Documentos, TVURuECFFinalizaArqMFD Finalidade),                     \
     "ArquivoMFD_DLL")                                                                             \
  NI(164, void, ArquivoMFD_DLL,                                                                    \
     (int ContInicial, int ContFinal, const AnsiString& NomeArquivo,                               \
      TVURuECFTipoDocumentoSet Documentos, TVURuECFFinalizaArqMFD Finalidade,                      \
      TVURuECFTipoContador TipoContador),                                                          \
     "ArquivoMFD_DLL")                                                                             \
  NI(165, void, ArquivoMF_Binario_DLL, (const AnsiString& NomeArquivo), "ArquivoMF_Binario_DLL")   \
  NI(166, void, ArquivoMFD_Binario_DLL,                                                            \
     (TVURuECFTipoDownloadMFD Tipo, const AnsiString& NomeArquivo, const AnsiString& StrInicial,   \
      const AnsiString& StrFinal),                                                                 \
     "ArquivoMFD_Binario_DLL")                                                                     \
  PD(167, void, PafMF_GerarCAT52,                                                                  \
     (TDateTime DataInicial, TDateTime DataFinal, const std::string& DirArquivos,                  \
      const std::string& NumeroSerie))                                                             \
  PD(168, void, IdentificaOperador, (const std::string& Nome))                                     \
  NI(169, void, IdentificaPAF, (const std::string& NomeVersao, const std::string& MD5),            \
     "IdentificaPAF")                                                                              \
  NI(170, AnsiString, RetornaInfoECF, (const std::string& Registrador), "RetornaInfoECF")          \
  PD(171, bool, TestaPodeAbrirCupom, ())                                                           \
  NI(172, bool, DecodificaTexto, (char Operacao, const std::string& Texto, std::string& Resposta), \
     "DecodificaTexto")                                                                            \
  NI(173, void, ProgramarBitmapPromocional,                                                        \
     (int AIndice, const AnsiString& APathArquivo, TVURuAlinhamento AAlinhamento),                 \
     "ProgramarBitmapPromocional")                                                                 \
  PD(174, AnsiString, TraduzirTag, (const AnsiString& ATag))                                       \
  PD(175, AnsiString, TraduzirTagBloco, (const AnsiString& ATag, const AnsiString& Conteudo))      \
  PD(176, bool, PossuiTagCodBarra, (const std::string& ATexto))                                    \
  PD(177, AnsiString, CodificarPaginaDeCodigoECF, (const std::string& ATexto))                     \
  PD(178, std::string, DecodificarPaginaDeCodigoECF, (const AnsiString& ATexto))

inline constexpr int kSlotsECF = 179;
