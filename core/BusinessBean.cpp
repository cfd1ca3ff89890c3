/*
 * Registers BusinessBean's three text fields with the record machinery.
 */
#include "BusinessBean.h"

MORVALINE_RECORD_IMPL(BusinessBean, BaseBean, BUSINESSBEAN_FIELDS)
