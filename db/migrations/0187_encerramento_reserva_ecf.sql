-- The coupon a closing's ECF issuing opened, recorded in the claim as soon as
-- the printer opened it: the printer's serial number, the coupon's COO and the
-- printer's cancelled-coupon counter at that moment. A claim left by a station
-- that died is settled by asking that printer: the COO closed and not cancelled
-- is the sale's coupon (recorded, never printed again), a coupon still open is
-- cancelled. Null while no coupon was opened.
alter table encerramento_reserva add column ecf_serie varchar(40);
alter table encerramento_reserva add column ecf_coo integer;
alter table encerramento_reserva add column ecf_cancelados integer;
