/*
 * Registers the eight text fields of a lead row with the record machinery.
 */
#include "BusinessShowBean.h"

MORVALINE_RECORD_IMPL(BusinessShowBean, BaseBean, BUSINESSSHOWBEAN_FIELDS)
